#pragma once

#include <QString>

// What a screen reader is told while a long sort runs, from the sort's own
// measure of how far it got (rowsort::sortRows): nothing in its first
// TellAfter milliseconds, then "Řazení, 40 procent", at most every
// TellEvery milliseconds after the last thing said. The bar stays full
// meanwhile; this is for those who cannot see that it is still working.
namespace sortprogress {

constexpr qint64 TellAfter = 2000;
constexpr qint64 TellEvery = 2500;

// What was told of a sort so far.
struct Told
{
    qint64 at = -1;   // when, in milliseconds since the sort began; -1: nothing yet
    int percent = -1; // the share said last; -1: none
};

struct Step
{
    Told told;
    QString say; // empty: nothing now
};

// The step at elapsed milliseconds since the sort began, its measure at
// permille thousandths: what to say now, and what was told then. A share
// already said is not said again, nor the end (the outcome follows it).
Step tell(Told told, qint64 elapsed, int permille);

// "Řazení, 40 procent", with the number's Czech plural.
QString sayPercent(int percent);

} // namespace sortprogress
