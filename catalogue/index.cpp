/*
 * Builds the index's section and key names and reads or writes its values for a given catalogue.
 * Every call goes to the index file afresh: values through Module2, and hasSection straight
 * through IndexSave, IndexForm and Profile. Values are read with a 5000-character limit. Writes go
 * only to a catalogue that is set and not read-only. Counts pass through wholeNumber and are
 * clamped to the caller's bound.
 */
#include "catalogue/index.h"

#include "catalogue/Module2.h"
#include "catalogue/indexform.h"
#include "catalogue/indexsave.h"
#include "catalogue/profile.h"

#include <algorithm>

namespace Index {

QString mediumSection(Medium medium)
{
    // row(medium) indexes MediumTable by the enum's value; the section names are plain ASCII, so
    // Latin-1 reads them byte for byte.
    return QString::fromLatin1(row(medium).section);
}

QString mediumName(Medium medium)
{
    // The display name is stored as UTF-8 ("Časopis"), so it is decoded as such.
    return QString::fromUtf8(row(medium).name);
}

QString specialSection(const QString &mediumSection)
{
    return mediumSection + QStringLiteral(" Special");
}

QString sectionCountKey()
{
    return QStringLiteral("Pocet sekci");
}

QString nameKey(qint64 n)
{
    // nameKey(12) gives "Sekce12"; a negative n keeps its sign, as in "Sekce-1".
    return QStringLiteral("Sekce%1").arg(n);
}

QString pathKey(qint64 n)
{
    return QStringLiteral("Cesta%1").arg(n);
}

QString countKey(qint64 n)
{
    return QStringLiteral("Polozek%1").arg(n);
}

QString columnsKey(qint64 n)
{
    return QStringLiteral("Sloupcu%1").arg(n);
}

QString headerKey(qint64 n, int col)
{
    // headerKey(3, 2) gives "Sloupec3_2".
    return QStringLiteral("Sloupec%1_%2").arg(n).arg(col);
}

QString value(const Catalogue &catalogue, const QString &section, const QString &key, const QString &def)
{
    // A size of 5000 returns at most 4999 characters. For no catalogue the paths are empty and
    // open nothing, so def comes back.
    return Module2::CtiHodnotu(section, key, def, 5000, catalogue.localPath(catalogue.indexPath()));
}

bool hasSection(const Catalogue &catalogue, const QString &section)
{
    if (catalogue.isNone())
        return false;
    const std::optional<QByteArray> bytes =
        IndexSave::readRegular(catalogue.localPath(catalogue.indexPath()));
    if (!bytes)
        return false;
    const IndexForm::Text text = IndexForm::fromFile(*bytes);
    // The body of every marked file, UTF-16 included, is in the UTF-8 form, so only windows-1250
    // takes the other name rules.
    const Profile::Names names =
        text.encoding == IndexForm::Encoding::Cp1250 ? Profile::Names::Cp1250 : Profile::Names::Utf8;
    return Profile::hasSection(text.body, IndexForm::encode(text.encoding, section), names);
}

bool write(const Catalogue &catalogue, const QString &section, const QString &key, const QString &value,
           const std::atomic<bool> *stop)
{
    if (catalogue.isNone() || catalogue.readOnly()) // a packaged catalogue keeps its bytes
        return false;
    return Module2::ZapisHodnotu(section, key, value, catalogue.localPath(catalogue.indexPath()), stop);
}

bool wholeNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    // " 42 " gives 42; "4.2", an empty text, or a number beyond qint64 fail, and *value keeps what
    // it held.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString sectionName(const Catalogue &catalogue, const QString &section, qint64 n)
{
    return value(catalogue, section, nameKey(n));
}

QString recordPath(const Catalogue &catalogue, const QString &section, qint64 n)
{
    return catalogue.recordFile(value(catalogue, section, pathKey(n)));
}

qint64 sectionCount(const Catalogue &catalogue, const QString &section, const QString &def, qint64 max)
{
    qint64 count = 0;
    // A missing key with an empty def fails here and gives 0, as a negative count gives 0 after
    // the clamp.
    if (!wholeNumber(value(catalogue, section, sectionCountKey(), def), &count))
        return 0;
    // Every section costs index reads and an open even where it names no
    // file; a count typed wrong by a few digits must not keep the window
    // busy for hours.
    return std::clamp<qint64>(count, 0, max);
}

} // namespace Index
