// Reading a profile value from any bytes.
//
// Input: "section|key|default|size|encoding", a line feed, then the index's
// bytes. The value is read through Module2::CtiHodnotu from a real file, in
// the encoding named (see fuzz::encodingNamed; the same text as UTF-8 or
// UTF-16 with a byte order mark), and must be what the model of the profile
// syntax finds in the bytes, cut as a buffer of size characters cuts it. Every section and key name that the
// file itself uses is looked up as well, directly on the bytes and in other letter case.

#include "catalogue/Module2.h"
#include "catalogue/codepage.h"
#include "catalogue/profile.h"
#include "fuzz_support.h"

using namespace fuzz;

namespace {

QString decoded(const std::string &s)
{
    return cp1250::decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

// What CtiHodnotu gives for a found value or its default.
QString expectedResult(const std::optional<std::string> &value, const std::string &def, qint16 size)
{
    if (size < 1)
        return {};
    QString text = decoded(value ? *value : def);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    if (text.size() > size - 1)
        text.truncate(size - 1);
    return text;
}

std::string flippedCase(const std::string &name)
{
    return str(cp1250::encode(decoded(name).toUpper()));
}

void checkDirect(const std::string &file, const std::string &section, const std::string &key)
{
    const auto expected = model::read(file, section, key);
    const auto got = Profile::read(bytes(file), bytes(section), bytes(key));
    if (got.has_value() != expected.has_value() || (got && str(*got) != *expected))
        std::fprintf(stderr, "section %s, key %s: library %s, model %s\n", hex(section).c_str(),
                     hex(key).c_str(), got ? hex(str(*got)).c_str() : "(none)",
                     expected ? hex(*expected).c_str() : "(none)");
    FUZZ_CHECK(got.has_value() == expected.has_value(), "key found exactly where the model finds it");
    if (got)
        FUZZ_CHECK(str(*got) == *expected, "raw value as the model reads it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Input in(data, size, 5);
    const std::string &section = in.params[0];
    const std::string &key = in.params[1];
    const std::string &def = in.params[2];
    const auto bufferSize = static_cast<qint16>(in.number(3, 5000));

    static const QString index = scratchFile("Sekce.ini");
    writeFile(index, inEncoding(in.file, encodingNamed(in.params[4])));
    const QString got = Module2::CtiHodnotu(decoded(section), decoded(key), decoded(def), bufferSize, index);
    // Bytes that start with a mark are read in the encoding it declares, as
    // other seeds of this target check.
    if (!startsWithMark(in.file)) {
        const QString expected = expectedResult(model::read(in.file, section, key), def, bufferSize);
        FUZZ_CHECK(got == expected, "CtiHodnotu gives the value or the default, cut to the buffer");
    }
    FUZZ_CHECK(bufferSize < 1 || got.size() <= bufferSize - 1, "result fits the buffer");
    FUZZ_CHECK(!got.contains(QChar(0)), "result ends before any NUL");

    checkDirect(in.file, section, key);
    for (const auto &[s, k] : model::namesIn(in.file, 32)) {
        checkDirect(in.file, s, k);
        checkDirect(in.file, flippedCase(s), flippedCase(k));
    }
    return 0;
}
