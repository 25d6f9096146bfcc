// Writing a profile value into any bytes.
//
// Input: "section|key|value|encoding", a line feed, then the index's bytes.
// The value is written through Module2::ZapisHodnotu to a real file holding
// the bytes in the encoding named (see fuzz::encodingNamed). Afterwards, with
// the file read back into windows-1250 bytes:
// - the file keeps its encoding and byte order mark;
// - a refused write (a name or value that the file cannot hold) leaves the
//   file byte for byte;
// - otherwise the file is exactly what the model makes of it: the key's value
//   replaced in its own line, or one line added to its section, or the
//   section added at the end; every other line stays byte for byte;
// - reading the key gives the value written, as the reading rules give it
//   (blanks at either end dropped, matching quotes dropped);
// - every other section and key of the file reads as it did before.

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

bool holdsAny(const std::string &s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string::npos;
}

// The names and values that a write must refuse, since the file could not
// hold them as given or they would not be found again.
bool refused(const std::string &section, const std::string &key, const std::string &value)
{
    static const std::string_view breaks("\r\n\0", 3);
    if (section.empty() || key.empty() || holdsAny(section, breaks) || holdsAny(key, breaks) ||
        holdsAny(value, breaks))
        return true;
    if (holdsAny(key, "=") || holdsAny(section, "]"))
        return true;
    auto blankAtEnd = [](const std::string &s) {
        return model::isBlank(s.front()) || model::isBlank(s.back());
    };
    return blankAtEnd(section) || blankAtEnd(key) || key[0] == ';' || key[0] == '[';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Input in(data, size, 4);
    const std::string &section = in.params[0];
    const std::string &key = in.params[1];
    const std::string &value = in.params[2];
    if (value.size() > 30000)
        return 0; // beyond what one read can give back

    const Encoding encoding = encodingNamed(in.params[3]);
    if (startsWithMark(in.file))
        return 0; // such bytes are a file in another encoding: the encoded inputs cover it

    static const QString index = scratchFile("Sekce.ini");
    writeFile(index, inEncoding(in.file, encoding));
    Module2::ZapisHodnotu(decoded(section), decoded(key), decoded(value), index);
    const std::optional<std::string> back = fromEncoding(readFile(index), encoding);
    FUZZ_CHECK(back.has_value(), "the file keeps its encoding and mark");
    const std::string &after = *back;

    if (refused(section, key, value)) {
        FUZZ_CHECK(after == in.file, "a refused write leaves the file byte for byte");
        return 0;
    }
    FUZZ_CHECK(after == model::write(in.file, section, key, value), "only the key's own line changes");

    const QString readBack = Module2::CtiHodnotu(decoded(section), decoded(key), "<default>", 32767, index);
    FUZZ_CHECK(readBack == decoded(model::readValue(value)), "the key reads back as written");

    for (const auto &[s, k] : model::namesIn(in.file, 32)) {
        if (model::sameName(s, section) && model::sameName(k, key))
            continue;
        FUZZ_CHECK(Profile::read(bytes(after), bytes(s), bytes(k)) ==
                       Profile::read(bytes(in.file), bytes(s), bytes(k)),
                   "every other key reads as before");
    }
    return 0;
}
