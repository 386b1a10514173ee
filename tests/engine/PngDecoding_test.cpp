// PNG decoding gives what libpng's own RGBA decoding gives, for every kind of
// file: the shipped pictures (the direct path), every row filter, and the
// kinds the direct path leaves to libpng (grey, palettes, 16 bits,
// interlacing, gamma, a transparency key). The alpha-only decoding is the
// alpha of the same pixels, and both refuse the same broken files.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Reads the file whole and in binary. A file that cannot be opened gives an empty string, which
// libpng then refuses, so a wrong path ends in a failed assertion in expectSameAsLibpng.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a loader
// opens the same path.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// libpng's own answer: its simplified reader, RGBA out.
std::optional<engine::ImageData> libpngRgba(const std::string& bytes) {
    png_image png;
    // libpng requires the struct to be zeroed, with the version set, before the read begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Fills in the size from the header. The bytes are not copied, so they must outlive the
    // finishing call below.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    // Set after the header is read, since reading it stores the file's own format here, and before
    // PNG_IMAGE_SIZE, which depends on it: 13x9 pixels as RGBA take 13 * 4 * 9 = 468 bytes.
    png.format = PNG_FORMAT_RGBA;
    engine::ImageData image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // No background is needed because the output keeps its alpha. A stride of 0 means rows packed
    // without gaps, the layout the comparison expects.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::vector<uint8_t> alphaOf(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> alpha;
    // Alpha is the fourth byte of each pixel, so 8 bytes of input give the bytes at 3 and 7.
    for (size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
    return alpha;
}

// Both loaders against libpng, for a file on disk.
void expectSameAsLibpng(const std::string& path, const std::string& label) {
    SCOPED_TRACE(label);
    const std::optional<engine::ImageData> expected = libpngRgba(readFile(path));
    // A failed assertion leaves only this helper. The calling loop goes on with the next file, and
    // the trace label tells which one failed.
    ASSERT_TRUE(expected) << "libpng cannot read the fixture";
    std::string why;
    const std::optional<engine::ImageData> rgba = engine::loadImage(path, &why);
    ASSERT_TRUE(rgba) << why;
    EXPECT_EQ(rgba->width, expected->width);
    EXPECT_EQ(rgba->height, expected->height);
    // Compared as a bool so that a mismatch does not print two whole pixel buffers.
    EXPECT_TRUE(rgba->rgba == expected->rgba) << "RGBA differs from libpng's";
    const std::optional<engine::AlphaData> alpha = engine::loadImageAlpha(path, &why);
    ASSERT_TRUE(alpha) << why;
    EXPECT_EQ(alpha->width, expected->width);
    EXPECT_EQ(alpha->height, expected->height);
    EXPECT_TRUE(alpha->alpha == alphaOf(expected->rgba)) << "alpha differs from libpng's";
}

// The test cases fill this by position, and the first four fields are all ints, so reordering them
// would still compile but change what each case encodes.
struct Encoding {
    int colour = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    int filters = PNG_FILTER_NONE;  // a PNG_FILTER_* mask
    bool gamma = false;             // a gAMA chunk of 1.0 (linear)
    bool key = false;               // a tRNS colour key (RGB only)
    bool text = false;              // a tEXt and a pHYs chunk (change nothing)
};

// A PNG written by libpng with the given layout and filters, of random
// samples (so every filter predicts something different).
std::string encode(int width, int height, const Encoding& e, unsigned seed) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero result, so any failing call
    // further down ends in this branch and an empty string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    // Output is collected in memory through the io pointer, so a test can cut or alter the bytes
    // before they reach the disk.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, e.depth, e.colour, e.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A mask with several bits lets libpng choose a filter row by row, which is what the mixed
    // cases rely on.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
    if (e.colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        // Red differs in every entry, so a wrong index shows up as a wrong colour. Entry 15, for
        // example, is (240, 120, 75).
        for (int i = 0; i < 16; ++i)
            palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
        png_set_PLTE(png, info, palette, 16);
    }
    if (e.gamma) png_set_gAMA(png, info, 1.0);
    // A pixel becomes transparent only when its red, green and blue are all 7.
    if (e.key) {
        png_color_16 key{};
        key.red = 7;
        key.green = 7;
        key.blue = 7;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (e.text) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("made by a test");
        png_set_text(png, info, &text, 1);
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    }
    // Writes the chunks that precede the image data, so the palette, gamma, key and text must be
    // set by now.
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first; this makes libpng swap each pair as it writes. It
    // has to be set before the first row.
    if (e.depth == 16) png_set_swap(png);

    // Grey and palette files keep the single channel.
    int channels = 1;
    if (e.colour == PNG_COLOR_TYPE_RGB) channels = 3;
    if (e.colour == PNG_COLOR_TYPE_RGBA) channels = 4;
    if (e.colour == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    // Holds for depths of 8 and 16 only, as a smaller depth would divide to 0. A 16-bit RGBA row
    // 13 pixels wide takes 13 * 4 * 2 = 104 bytes.
    const size_t rowBytes = size_t(width) * channels * (e.depth / 8);
    // The same seed gives the same samples on each run, so a failing case can be repeated.
    std::mt19937 random(seed);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    for (auto& row : rows) {
        for (size_t i = 0; i < rowBytes; ++i) {
            // Runs of equal bytes and smooth ramps as well as noise, as in
            // real pictures; palette indices stay inside the palette.
            const unsigned r = random();
            // With i = 10 and r = 7, the remainder by 3 is 1, so the ramp is taken: 30 + 2 = 32.
            // The cast wraps the ramp at 256 in wide rows.
            png_byte v = (r % 3 == 0) ? png_byte(r >> 8) : png_byte(i * 3 + (r % 5));
            if (e.colour == PNG_COLOR_TYPE_PALETTE) v %= 16;
            // With a key, about one sample in eleven is forced to 7, so that samples equal to the
            // key's do turn up.
            row[i] = (r % 11 == 0 && e.key) ? 7 : v;
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Writes all the passes of an interlaced file itself. The row pointers stay valid because the
    // rows are not resized after they are collected.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngDecoding, ShippedPicturesDecodeAsLibpngDecodesThem) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(coral::test::resourceDir())) {
        if (entry.path().extension() != ".png") continue;
        expectSameAsLibpng(entry.path().string(), entry.path().filename().string());
        ++checked;
    }
    // Without this, an empty folder would pass with nothing compared.
    EXPECT_GT(checked, 0) << "no pictures in " << coral::test::resourceDir();
}

TEST(PngDecoding, EveryRowFilterAndEveryKindOfFileMatchesLibpng) {
    const std::string dir = coral::test::makeScratchDir("png_kinds");
    struct Case {
        const char* name;
        Encoding encoding;
    };
    const int allFilters = PNG_ALL_FILTERS;
    const Case cases[] = {
        {"rgba_none", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_FILTER_NONE}},
        {"rgba_sub", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_FILTER_SUB}},
        {"rgba_up", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_FILTER_UP}},
        {"rgba_average", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_FILTER_AVG}},
        {"rgba_paeth", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_FILTER_PAETH}},
        {"rgba_mixed", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, allFilters}},
        {"rgb_sub", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_SUB}},
        {"rgb_average", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_AVG}},
        {"rgb_paeth", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_PAETH}},
        {"rgba_with_text",
         {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, allFilters, false, false, true}},
        // Left to libpng:
        {"rgba_interlaced", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7, allFilters}},
        {"rgba_16_bit", {PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE, allFilters}},
        {"rgba_linear_gamma", {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, allFilters, true}},
        {"rgb_colour_key", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, allFilters, false, true}},
        {"grey", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, allFilters}},
        {"grey_alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, allFilters}},
        {"palette", {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, PNG_FILTER_NONE}},
    };
    // One pixel, one row, one column, and odd sizes.
    const int sizes[][2] = {{1, 1}, {7, 1}, {1, 6}, {13, 9}, {64, 33}};
    // Goes up with each file, 17 cases by 5 sizes, so seeds run from 1 to 85. A case inserted in
    // the middle changes the samples of those after it.
    unsigned seed = 1;
    for (const Case& c : cases) {
        for (const auto& size : sizes) {
            const std::string label =
                std::string(c.name) + "_" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
            // Case name and size together make the file name unique, as in "rgb_paeth_13x9.png".
            const std::string path = dir + "/" + label + ".png";
            writeFile(path, encode(size[0], size[1], c.encoding, seed++));
            expectSameAsLibpng(path, label);
        }
    }
}

TEST(PngDecoding, BrokenFilesAreRefusedByBothLoaders) {
    const std::string dir = coral::test::makeScratchDir("png_broken");
    const std::string good =
        encode(40, 30, {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS}, 7);
    ASSERT_FALSE(good.empty());
    // Finds the chunk's type name: its length field is the 4 bytes before, its data starts 4 bytes
    // after.
    const size_t data = good.find("IDAT");
    ASSERT_NE(data, std::string::npos);

    std::string flipped = good;  // one bit of the image data: its CRC no longer holds
    // Byte 16 of the chunk's data, once the 4 bytes of the type name are taken off.
    flipped[data + 20] = char(flipped[data + 20] ^ 0x10);
    std::string shortData = good;  // the data is cut, the file still ends properly
    // IEND carries no data, so it is 12 bytes: length, type and CRC, 4 each.
    const std::string tail = good.substr(good.size() - 12);  // the IEND chunk
    // Keeps the type name and 30 bytes of data. The length field in front still announces the full
    // size.
    shortData = good.substr(0, data + 4 + 30) + tail;

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"crc_broken", flipped},
        {"cut_in_half", good.substr(0, good.size() / 2)},
        {"cut_before_end", good.substr(0, good.size() - 12)},
        {"data_cut", shortData},
        {"signature_only", good.substr(0, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".png";
        writeFile(path, c.bytes);
        // libpng's verdict sets the expectation, so for these files the test demands agreement
        // with it, not refusal as such.
        const bool libpngReads = libpngRgba(c.bytes).has_value();
        std::string why;
        EXPECT_EQ(engine::loadImage(path, &why).has_value(), libpngReads) << why;
        // A refusal must also come with a reason.
        if (!libpngReads) {
            EXPECT_FALSE(why.empty());
        }
        // Otherwise the message left by the first loader would satisfy the check on the second.
        why.clear();
        EXPECT_EQ(engine::loadImageAlpha(path, &why).has_value(), libpngReads) << why;
        if (!libpngReads) {
            EXPECT_FALSE(why.empty());
        }
    }
    // The flipped bit at least must be refused, whatever libpng does with the rest.
    EXPECT_FALSE(engine::loadImage(dir + "/crc_broken.png"));
    EXPECT_FALSE(engine::loadImageAlpha(dir + "/crc_broken.png"));
}

}  // namespace
