/*
 * Builds the property list as text in one string stream, from top to bottom, with no XML tree in
 * between. The frame loop writes one nested dictionary per sheet frame, then the metadata
 * dictionary follows and the finished string goes back to the caller. Names pass through the
 * escaping helper before they are inserted, while the geometry strings are built here from numbers
 * and braces and go in as they are.
 */
#include "SheetPlist.h"

#include <sstream>

namespace art {

namespace {
// Works in a single pass, so the ampersands it adds are not escaped again. Call it once per
// string: a second call would turn "&lt;" into "&amp;lt;".
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The value is inserted unchanged, so callers must escape free text first.
void keyString(std::ostringstream& o, const char* indent, const std::string& key,
               const std::string& value) {
    o << indent << "<key>" << key << "</key>\n" << indent << "<string>" << value << "</string>\n";
}
}  // namespace

std::string sheetPlist(const std::string& textureFileName, int width, int height,
                       const std::vector<SheetFrame>& frames) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<plist version=\"1.0\">\n"
      << "<dict>\n"
      << "  <key>frames</key>\n"
      << "  <dict>\n";
    // Names serve as dictionary keys and are not checked for duplicates, so they must be unique.
    for (const SheetFrame& f : frames) {
        const PackRect& r = f.rect;
        // A 64 by 32 rectangle at (10, 20) gives the size "{64,32}" and the frame
        // "{{10,20},{64,32}}".
        const std::string size = "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}";
        o << "    <key>" << escape(f.name) << "</key>\n"
          << "    <dict>\n";
        keyString(o, "      ", "frame",
                  "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "}," + size + "}");
        keyString(o, "      ", "offset", "{0,0}");
        o << "      <key>rotated</key>\n      <false/>\n";
        keyString(o, "      ", "sourceColorRect", "{{0,0}," + size + "}");
        keyString(o, "      ", "sourceSize", size);
        o << "    </dict>\n";
    }
    o << "  </dict>\n"
      << "  <key>metadata</key>\n"
      << "  <dict>\n"
      << "    <key>format</key>\n    <integer>2</integer>\n";
    keyString(o, "    ", "realTextureFileName", escape(textureFileName));
    keyString(o, "    ", "size", "{" + std::to_string(width) + "," + std::to_string(height) + "}");
    keyString(o, "    ", "textureFileName", escape(textureFileName));
    o << "  </dict>\n"
      << "</dict>\n"
      << "</plist>\n";
    return o.str();
}

}  // namespace art
