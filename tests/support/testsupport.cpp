#include "support/testsupport.h"

#include "catalogue/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return true;
}

Catalogue::Catalogue(const QString &fixture)
{
    if (!fixture.isEmpty())
        copyTree(QStringLiteral(ZORVIK_FIXTURES) + QLatin1Char('/') + fixture, m_dir.path());
    Paths::setApplicationFolder(m_dir.path());
}

Catalogue::~Catalogue()
{
    Paths::clearApplicationFolder();
}

QString Catalogue::indexPath() const
{
    return path(QStringLiteral("Data/Sekce.ini"));
}

void Catalogue::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray Catalogue::read(const QString &relative) const
{
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
