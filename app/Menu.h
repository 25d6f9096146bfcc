#pragma once

#include <QWidget>

// The program's one window.
class Menu : public QWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);
};
