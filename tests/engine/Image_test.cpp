// Picture files: PNG and JPEG decoding, PNG writing, and refusals.
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "support/TestPaths.h"

namespace {

using engine::ImageData;
using engine::loadImage;
using engine::savePNG;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read back at once.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives an empty string for a missing file as well as for an empty one. The round trip test relies
// on this to see that the temporary file is gone.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small JPEG of one flat colour, written with the system's encoder.
void writeJpeg(const std::string& path, int width, int height, unsigned char r, unsigned char g,
               unsigned char b) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // Set before jpeg_create_compress, which may already report errors through it. The standard
    // handler prints the message and ends the process.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. The quality comes
    // after, because this call sets one of its own.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Every row of a flat picture is the same, so one buffer serves them all.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // The library advances next_scanline itself as rows are written, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what is still buffered, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

TEST(ImageFiles, PngRoundTripKeepsEveryPixelAndAlphaExactly) {
    const std::string dir = coral::test::makeScratchDir("image_png");
    const int width = 5, height = 3;  // odd sizes: no row padding may leak in
    std::vector<uint8_t> rgba(width * height * 4);
    // Because 37 is odd, the values repeat only after 256 bytes, so all 60 bytes here differ and a
    // swapped channel or row would show. Alpha varies too: the first pixel has 3 * 37 + 11 = 122.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string path = dir + "/round.png";
    ASSERT_TRUE(savePNG(path, rgba.data(), width, height));
    std::string why;
    std::optional<ImageData> image = loadImage(path, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->rgba, rgba);
    // The temporary name is gone once the file is finished.
    EXPECT_TRUE(readFile(path + ".part").empty());
}

TEST(ImageFiles, JpegDecodesAsOpaqueRgba) {
    const std::string dir = coral::test::makeScratchDir("image_jpeg");
    const std::string path = dir + "/flat.jpg";
    writeJpeg(path, 9, 4, 200, 40, 90);
    std::string why;
    std::optional<ImageData> image = loadImage(path, &why);
    ASSERT_TRUE(image) << why;
    ASSERT_EQ(image->width, 9);
    ASSERT_EQ(image->height, 4);
    ASSERT_EQ(image->rgba.size(), 9u * 4u * 4u);
    for (size_t i = 0; i < image->rgba.size(); i += 4) {
        // JPEG is lossy, so the colours may be off by 4 even at quality 95. Alpha is not stored in
        // the file and must be exactly 255.
        EXPECT_NEAR(image->rgba[i], 200, 4) << "pixel " << i / 4;
        EXPECT_NEAR(image->rgba[i + 1], 40, 4) << "pixel " << i / 4;
        EXPECT_NEAR(image->rgba[i + 2], 90, 4) << "pixel " << i / 4;
        EXPECT_EQ(image->rgba[i + 3], 255) << "pixel " << i / 4;
    }
    // The alpha loader returns one byte per pixel, 36 here, and must also treat a JPEG as opaque.
    const std::optional<engine::AlphaData> alpha = engine::loadImageAlpha(path, &why);
    ASSERT_TRUE(alpha) << why;
    EXPECT_EQ(alpha->alpha, std::vector<uint8_t>(9 * 4, 255));
}

TEST(ImageFiles, BrokenFilesAreRefusedWithAReason) {
    const std::string dir = coral::test::makeScratchDir("image_broken");
    std::vector<uint8_t> rgba(16 * 16 * 4, 128);
    ASSERT_TRUE(savePNG(dir + "/whole.png", rgba.data(), 16, 16));
    const std::string png = readFile(dir + "/whole.png");
    const std::string jpegPath = dir + "/whole.jpg";
    writeJpeg(jpegPath, 16, 16, 1, 2, 3);
    const std::string jpeg = readFile(jpegPath);

    struct Case {
        const char* name;
        std::string bytes;
    };
    // 40 bytes of PNG hold the signature and the whole 25 byte header chunk, 33 together, and stop
    // inside the next chunk. 30 bytes of JPEG end before any picture data.
    const Case cases[] = {
        {"empty", ""},
        {"text", "just some words, not a picture at all"},
        {"png_cut_after_header", png.substr(0, 40)},
        {"png_cut_in_half", png.substr(0, png.size() / 2)},
        {"jpeg_cut_after_markers", jpeg.substr(0, 30)},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        writeFile(path, c.bytes);
        // Fresh for each case, so that a reason left by an earlier file cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(loadImage(path, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    std::string why;
    // A file that cannot be opened is refused in the same way, and the reason has to name it.
    EXPECT_FALSE(loadImage(dir + "/missing.png", &why));
    EXPECT_NE(why.find("missing.png"), std::string::npos) << why;
}

}  // namespace
