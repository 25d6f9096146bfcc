/*
 * Turns the sort's progress into rare spoken percentages; the caller passes each returned Told
 * back on its next call.
 */
#include "core/sort_progress.h"

namespace sortprogress {

Step tell(Told told, qint64 elapsed, int permille)
{
    Step step{told, {}};
    const int percent = permille / 10;
    // Example: permille 405 gives 40; with 30 told at 2000 ms, elapsed 4000 stays quiet, since
    // 2000 < TellEvery.
    if (elapsed < TellAfter || (told.at >= 0 && elapsed - told.at < TellEvery) || percent >= 100 ||
        percent <= told.percent)
        return step;
    step.told = {elapsed, percent};
    step.say = sayPercent(percent);
    return step;
}

QString sayPercent(int percent)
{
    const char16_t *unit = percent == 1                   ? u"procento"
                           : percent >= 2 && percent <= 4 ? u"procenta"
                                                          : u"procent";
    return QStringLiteral("Řazení, %1 %2").arg(percent).arg(QString::fromUtf16(unit));
}

} // namespace sortprogress
