/*
 * Turns PNG and JPEG files into pixel buffers, reads a picture's size from its header alone, and
 * writes RGBA pixels out as PNG. Both loaders go through decodeFile, which picks the decoder by
 * the file's first bytes rather than its name and hands back either four bytes per pixel or the
 * alpha byte alone. The declared size is checked against one shared limit before pixel memory is
 * reserved here, and the size query ends in the same check. Failures come back as an empty
 * optional or false, with the reason passed up as text by the loaders and logged by the writer.
 */
#include "engine/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "PlainPng.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Largest side accepted from a file; anything bigger is a broken or hostile
// header, not a game picture.
constexpr int kMaxImageSide = 16384;
// ... and no more pixels than this (256 MB as RGBA).
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

bool sizeAccepted(long long width, long long height) {
    // The sides are tested first, so the product is only formed from small numbers. 16384x4096 is
    // exactly 67108864 pixels and passes; 16384x4097 fails on the pixel count although both sides
    // are allowed.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::string sizeText(long long width, long long height) {
    return "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
}

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The size a PNG file's header declares, read before anything is decoded
// (a hostile header would otherwise cost its whole decode first). False
// when the bytes are not a PNG header.
bool readPngHeaderSize(const unsigned char (&head)[24], long long& width, long long& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Bytes 8 to 11 hold the chunk length and are not compared. The outputs are left untouched
    // when this test fails, which readImageSize relies on.
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto bigEndian = [&head](int at) {
        // The top byte is widened before the shift so that a value of 0x80 or more cannot land in
        // an int's sign bit. Bytes 00 00 04 00 give 1024.
        return (static_cast<long long>(head[at]) << 24) | (head[at + 1] << 16) |
               (head[at + 2] << 8) | head[at + 3];
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

// The same, read from the start of a file.
bool readPngHeaderSize(const std::string& path, long long& width, long long& height) {
    File file(std::fopen(path.c_str(), "rb"));
    unsigned char head[24] = {};
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
    return readPngHeaderSize(head, width, height);
}

std::vector<uint8_t> alphaOf(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> alpha(rgba.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    return alpha;
}

// Reads a whole file; false when it cannot be read.
bool readWholeFile(std::FILE* file, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // The size comes from seeking to the end, so the position the caller left does not matter. An
    // empty file counts as a success with no bytes.
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<size_t>(size));
    return bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool acceptedSize(long long width, long long height) {
    return sizeAccepted(width, height);
}

// The plain pictures this game ships take the direct path; every other PNG
// goes through libpng.
std::optional<plainpng::Decoded> decodePng(const std::vector<uint8_t>& bytes,
                                           plainpng::Output output, std::string& why) {
    if (plainpng::Decoded plain;
        plainpng::decode(bytes.data(), bytes.size(), output, acceptedSize, plain)) {
        return plain;
    }
    png_image png;
    // libpng needs the structure zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        why = png.message;
        return std::nullopt;
    }
    if (!sizeAccepted(png.width, png.height)) {
        why = sizeText(png.width, png.height);
        // Reading has begun but will not be finished, so libpng's state must be released here.
        png_image_free(&png);
        return std::nullopt;
    }
    // Beginning the read stores the file's own format in this field. Overwriting it afterwards
    // asks libpng to convert to 8-bit RGBA, and it must precede PNG_IMAGE_SIZE, which computes the
    // buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    plainpng::Decoded image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, matching the buffer's size. No background
    // colour is needed because alpha is kept.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        why = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    if (output == plainpng::Output::Alpha) image.pixels = alphaOf(image.pixels);
    return image;
}

// libjpeg reports errors through a callback that must not return.
struct JpegError {
    // Must stay the first member: jpegFail casts libjpeg's pointer to this manager back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Saves the message text before jumping, since the setjmp branch in decodeJpegInto reads it to
// fill the caller's reason.
void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Drops warnings and trace messages, so damage that libjpeg can recover from does not stop the
// decode or print anything.
void jpegQuiet(j_common_ptr, int) {}

// Only plain data lives between setjmp and longjmp here, so nothing with a
// destructor is skipped by the jump.
bool decodeJpegInto(std::FILE* file, ImageData& image, std::string& why) {
    jpeg_decompress_struct info;
    JpegError error;
    // jpeg_std_error fills in every default handler, so the two replacements have to come after
    // it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    error.message[0] = '\0';
    if (setjmp(error.jump)) {
        why = error.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!sizeAccepted(info.image_width, info.image_height)) {
        why = sizeText(info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_header sets a default output colour space, so this must follow it and precede
    // jpeg_start_decompress. The row loop below depends on exactly three bytes per pixel;
    // greyscale files are expanded to that too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4,
                      255);
    // Each row is decoded as RGB into the first three quarters of its RGBA
    // row, then spread out from the right so nothing unread is overwritten.
    while (info.output_scanline < info.output_height) {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline, which is
        // also what ends the loop.
        unsigned char* row =
            image.rgba.data() + static_cast<size_t>(info.output_scanline) * image.width * 4;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = image.width - 1; x >= 0; --x) {
            // Blue moves first because targets can overlap sources within a pixel. For x = 1, byte
            // 5 goes to 6, then 4 to 5, then 3 to 4; the reverse order would overwrite byte 4
            // before it was read.
            row[x * 4 + 2] = row[x * 3 + 2];
            row[x * 4 + 1] = row[x * 3 + 1];
            row[x * 4 + 0] = row[x * 3 + 0];
            row[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes a file into RGBA or into its alpha alone.
std::optional<plainpng::Decoded> decodeFile(const std::string& path, plainpng::Output output,
                                            std::string* error) {
    // Every failure leaves through here, so the caller's error text is written only on failure and
    // may be null.
    auto fail = [&](const std::string& why) -> std::optional<plainpng::Decoded> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (path.empty()) return fail("empty file name");
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail("cannot open '" + path + "': " + std::strerror(errno));
    // 24 bytes reach just past the height in a PNG header. A shorter file cannot match as PNG but
    // may still be tried as JPEG, which needs only three bytes.
    unsigned char head[24] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    // The JPEG decoder reads from the current position, so the probed bytes must be given back.
    std::rewind(file.get());

    std::string why;
    if (got == sizeof head) {
        if (long long w = 0, h = 0; readPngHeaderSize(head, w, h)) {
            // Refuses an oversized picture before the rest of the file is loaded into memory.
            if (!sizeAccepted(w, h)) return fail(sizeText(w, h));
            std::vector<uint8_t> bytes;
            if (!readWholeFile(file.get(), bytes)) {
                return fail(std::string("cannot read the file: ") + std::strerror(errno));
            }
            auto image = decodePng(bytes, output, why);
            return image ? image : fail(why);
        }
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        ImageData image;
        if (!decodeJpegInto(file.get(), image, why)) return fail(why);
        plainpng::Decoded decoded{image.width, image.height, std::move(image.rgba)};
        // A JPEG has no alpha: every pixel is opaque.
        if (output == plainpng::Output::Alpha) {
            // The buffer still holds RGBA here, so a quarter of its size is one byte per pixel.
            decoded.pixels.assign(decoded.pixels.size() / 4, 255);
        }
        return decoded;
    }
    return fail("not a PNG or JPEG file");
}

}  // namespace

std::optional<ImageData> loadImage(const std::string& path, std::string* error) {
    std::optional<plainpng::Decoded> decoded = decodeFile(path, plainpng::Output::Rgba, error);
    if (!decoded) return std::nullopt;
    return ImageData{decoded->width, decoded->height, std::move(decoded->pixels)};
}

// The returned buffer holds one byte per pixel, in the same row order as the RGBA form.
std::optional<AlphaData> loadImageAlpha(const std::string& path, std::string* error) {
    std::optional<plainpng::Decoded> decoded = decodeFile(path, plainpng::Output::Alpha, error);
    if (!decoded) return std::nullopt;
    return AlphaData{decoded->width, decoded->height, std::move(decoded->pixels)};
}

bool readImageSize(const std::string& path, int& width, int& height) {
    // Stays at -1 unless a header supplies a size, so every failed walk ends in the size check
    // below and leaves the caller's width and height unchanged.
    long long w = -1, h = -1;
    if (!readPngHeaderSize(path, w, h)) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        auto byte = [file]() { return std::fgetc(file); };
        auto big16 = [&]() {
            // Two separate statements fix the order of the reads; within one expression the bytes
            // could be swapped.
            const int hi = byte();
            const int lo = byte();
            return (hi < 0 || lo < 0) ? -1 : (hi << 8) | lo;
        };
        // JPEG: walk the marker segments to the first frame header.
        if (byte() == 0xFF && byte() == 0xD8) {
            // The cap bounds the walk through a file made of endless tiny segments.
            for (int segments = 0; segments < 1000; ++segments) {
                int marker = byte();
                if (marker != 0xFF) break;
                while (marker == 0xFF) marker = byte();
                // The end of the image, or the start of scan data, means no frame header came
                // first.
                if (marker < 0 || marker == 0xD9 || marker == 0xDA) break;
                const int length = big16();
                // The length counts its own two bytes, so a smaller value is malformed and would
                // seek backwards. A length of 16 skips 14 more bytes. The -1 from a truncated file
                // stops here too.
                if (length < 2) break;
                // C4, C8 and CC lie in the frame range but mark tables or reserved codes, not
                // frames.
                const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                   marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    byte();  // sample precision
                    // Height is stored before width: 01 E0 02 80 is 480 high and 640 wide.
                    h = big16();
                    w = big16();
                    break;
                }
                if (std::fseek(file, length - 2, SEEK_CUR) != 0) break;
            }
        }
        std::fclose(file);
    }
    if (!sizeAccepted(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Writes to a neighbouring ".part" file and renames it once complete, so a failed write leaves any
// earlier picture at the path as it was.
bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (path.empty() || !rgba || width <= 0 || height <= 0) {
        logError("savePNG: '%s': no pixels or no file name (%dx%d); nothing written", path.c_str(),
                 width, height);
        return false;
    }
    // The row stride below is width * 4 in an int, so the widest row allowed is 536870911 pixels.
    if (width > std::numeric_limits<int>::max() / 4) {
        logError("savePNG: '%s': width %d too large; nothing written", path.c_str(), width);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    const std::string temp = path + ".part";
    if (!png_image_write_to_file(&png, temp.c_str(), 0, rgba, width * 4, nullptr)) {
        logError("savePNG: '%s': %s; nothing written", path.c_str(), png.message);
        png_image_free(&png);
        // Clears away whatever part of the temporary file was written.
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        logError("savePNG: '%s': cannot rename the finished file: %s; nothing written",
                 path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
