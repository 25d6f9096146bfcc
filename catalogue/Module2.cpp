#include "catalogue/Module2.h"

#include "catalogue/indexform.h"
#include "catalogue/indexsave.h"
#include "catalogue/paths.h"
#include "catalogue/profile.h"

namespace Module2 {
namespace {

bool holdsLineBreakOrNul(QStringView text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

// A section or key name that a read finds again once it is written: not
// empty, on one line, and without blanks at either end, which the reader
// drops from the names in the file.
bool storableName(QStringView name)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    return !name.isEmpty() && !holdsLineBreakOrNul(name) && !blank(name.front()) && !blank(name.back());
}

Profile::Names namesOf(IndexForm::Encoding encoding)
{
    return encoding == IndexForm::Encoding::Cp1250 ? Profile::Names::Cp1250 : Profile::Names::Utf8;
}

} // namespace

QString CtiHodnotu(const QString &section, const QString &key, const QString &def, qint16 size,
                   const QString &file)
{
    // The result is what a buffer of size characters, NUL-terminated, holds.
    auto fit = [size](QString text) {
        if (size < 1)
            return QString();
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
        if (text.size() > size - 1)
            text.truncate(size - 1);
        return text;
    };

    const std::optional<QByteArray> bytes = IndexSave::readRegular(Paths::localPath(file));
    if (!bytes)
        return fit(def);
    const IndexForm::Text text = IndexForm::fromFile(*bytes);
    const auto value = Profile::read(text.body, IndexForm::encode(text.encoding, section),
                                     IndexForm::encode(text.encoding, key), namesOf(text.encoding));
    return fit(value ? IndexForm::decode(text.encoding, *value) : def);
}

bool ZapisHodnotu(const QString &section, const QString &key, const QString &value, const QString &file,
                  const std::atomic<bool> *stop)
{
    // A name or value that would break the file's line structure, or a name
    // that no read would find again, is not written: the store fails, as a
    // failed write does, and the file stays. A key line starting with ';' is
    // a comment, one starting with '[' opens a section.
    if (!storableName(section) || !storableName(key) || holdsLineBreakOrNul(value) ||
        key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';')) ||
        key.startsWith(QLatin1Char('[')) || section.contains(QLatin1Char(']')))
        return false;

    // The file keeps the encoding it declares; a new file is windows-1250.
    const auto change = [&](const QByteArray *old) -> std::optional<QByteArray> {
        const IndexForm::Text text = IndexForm::fromFile(old ? *old : QByteArray());
        const auto encode = [&](const QString &s) { return IndexForm::encode(text.encoding, s); };
        const QByteArray body =
            Profile::write(text.body, encode(section), encode(key), encode(value), namesOf(text.encoding));
        if (old && body == text.body)
            return std::nullopt;
        return IndexForm::toFile(text, body);
    };
    return IndexSave::update(Paths::localPath(file), change, stop);
}

} // namespace Module2
