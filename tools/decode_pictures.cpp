// Decodes pictures and writes them as C++ source (the committed
// resources/decoded_pictures.cpp, rewritten by the build target
// decoded_pictures), so that the program can show them without loading an
// image decoder, and its build runs no program it made. Each
// is the picture QImageReader decodes, in the format a pixmap holds it on a
// screen of 32-bit pixels (premultiplied when it has an alpha channel, as
// QPixmap::fromImage converts it): the program's pixmap wraps the bytes and
// converts nothing. The committed pictures stay the source.
//
//   decode_pictures OUT.cpp RESOURCE=FILE ...
//
// RESOURCE is the resource path the program reads the picture by
// (":/pictures/background.jpg"); FILE is the picture, read with the format
// its name ends in and format detection off, as the program reads it.
#include <QColorSpace>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <string>

namespace {

// The bytes as one string literal, in lines of adjacent literals: printable
// characters as they are, the rest as three-digit octal escapes (which never
// take in a digit that follows).
std::string literal(const unsigned char *bytes, qsizetype size)
{
    std::string out;
    out.reserve(size_t(size) * 3);
    out += "    \"";
    int column = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += char(c);
            column += 1;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
            column += 4;
        }
        if (column >= 96 && i + 1 < size) {
            out += "\"\n    \"";
            column = 0;
        }
    }
    out += "\"";
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    // The image plugins are found through the application's library paths.
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: decode_pictures OUT.cpp RESOURCE=FILE ...\n");
        return 2;
    }
    std::string source =
        "// Written by tools/decode_pictures.cpp (the build target decoded_pictures): do not edit.\n"
        "#include \"app/decodedpictures.h\"\n\nnamespace {\n";
    std::string entries;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            std::fprintf(stderr, "decode_pictures: %s is not RESOURCE=FILE\n", argv[i]);
            return 2;
        }
        const QString resource = argument.left(equals);
        const QString file = argument.mid(equals + 1);
        QImageReader reader(file, QFileInfo(file).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "decode_pictures: %s: %s\n", qPrintable(file),
                         qPrintable(reader.errorString()));
            return 1;
        }
        // A colour space would be lost: the program's copy carries none.
        if (image.colorSpace().isValid()) {
            std::fprintf(stderr, "decode_pictures: %s carries a colour space\n", qPrintable(file));
            return 1;
        }
        const QImage::Format pixmapFormat =
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        if (image.format() != pixmapFormat)
            image = image.convertToFormat(pixmapFormat);
        const int n = i - 2;
        source += "alignas(16) const unsigned char bits" + std::to_string(n) + "[] =\n" +
                  literal(image.constBits(), image.sizeInBytes()) + ";\n";
        entries += "    {\"" + resource.toStdString() + "\", " + std::to_string(image.width()) + ", " +
                   std::to_string(image.height()) + ", " + std::to_string(image.bytesPerLine()) + ", " +
                   std::to_string(int(image.format())) + ", bits" + std::to_string(n) + "},\n";
    }
    source += "} // namespace\n\nconst decodedpictures::Entry decodedpictures::entries[] = {\n" + entries +
              "};\nconst int decodedpictures::entryCount = " + std::to_string(argc - 2) + ";\n";

    // Written beside and renamed, so that a failed run leaves no half source.
    const std::string target = argv[1];
    const std::string partial = target + ".partial";
    std::FILE *out = std::fopen(partial.c_str(), "wb");
    bool written = out && std::fwrite(source.data(), 1, source.size(), out) == source.size();
    if (out)
        written = std::fclose(out) == 0 && written;
    if (!written || std::rename(partial.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "decode_pictures: cannot write %s\n", argv[1]);
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
