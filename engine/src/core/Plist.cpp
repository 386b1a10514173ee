/*
 * Converts between XML property lists and Value trees. Reading goes from file to text to an XML
 * document, which a recursive reader turns into values; a document that cannot be used yields a
 * null Value and an error, while smaller faults are counted and summed up in one warning. Writing
 * walks the tree the other way and emits tab-indented XML. Null serves as the "nothing here" mark
 * in both directions, so containers drop null entries instead of storing or writing them.
 */
#include "engine/Plist.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <pugixml.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::plist {

namespace {

// Deeper documents are hostile or broken; stop before the stack does.
constexpr int kMaxDepth = 256;

// Holds the problem tally for one parse. Elements that cannot be read come back as null after
// recording a problem, which lets the parent carry on with the rest of the document.
struct Reader {
    std::string firstProblem;
    int problems = 0;

    void problem(std::string text) {
        // Keeps the first text only, since later problems often follow from it; the count still
        // covers them all.
        if (problems++ == 0) firstProblem = std::move(text);
    }

    static std::string textOf(const pugi::xml_node& node) {
        std::string out;
        // Text may be split over several nodes: a<![CDATA[&]]>b arrives as three pieces and must
        // come back as "a&b".
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
        }
        return out;
    }

    static std::string trimmed(const std::string& s) {
        const char* space = " \t\r\n";
        const size_t b = s.find_first_not_of(space);
        if (b == std::string::npos) return {};
        return s.substr(b, s.find_last_not_of(space) - b + 1);
    }

    double readReal(const pugi::xml_node& node) {
        const std::string text = trimmed(textOf(node));
        const char* t = text.c_str();
        // Steps over the sign so that "-inf", "+infinity" and "NaN" all match by word; the
        // infinity branch looks at the sign again.
        const char* sign = (*t == '+' || *t == '-') ? t + 1 : t;
        if (strcasecmp(sign, "nan") == 0) return std::numeric_limits<double>::quiet_NaN();
        if (strcasecmp(sign, "inf") == 0 || strcasecmp(sign, "infinity") == 0)
            return *t == '-' ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
        double value = 0.0;
        // from_chars ignores the locale, so the decimal separator is a dot everywhere, but it
        // rejects a leading plus, which is therefore skipped.
        auto [end, ec] =
            std::from_chars(text.data() + (*t == '+' ? 1 : 0), text.data() + text.size(), value);
        // Parsing must also reach the end of the text: "1.5 m" stops after 3 of 5 characters and
        // counts as a problem, yet the element still gets a value from the fallback.
        if (ec != std::errc() || end != text.data() + text.size()) {
            problem("<real> holds \"" + text + "\"");
            return Value::parseDouble(text);
        }
        return value;
    }

    int64_t readInteger(const pugi::xml_node& node) {
        const std::string text = trimmed(textOf(node));
        int64_t value = 0;
        const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
        // Text such as "12.5", which stops at the dot, and numbers outside 64 bits both fall
        // through to the recorded problem and the fallback conversion.
        if (ec == std::errc() && end == text.data() + text.size()) return value;
        problem("<integer> holds \"" + text + "\"");
        return Value(text).asInt64();
    }

    Value read(const pugi::xml_node& node, int depth) {
        // The top value has depth 0, so depth 256 is still read and 257 is refused. The refused
        // element becomes null and its container drops it.
        if (depth > kMaxDepth) {
            problem("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
            return Value();
        }
        const std::string name = node.name();
        if (name == "dict") return readDict(node, depth);
        if (name == "array") {
            ValueVector items;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                Value item = read(child, depth + 1);
                // A dropped item leaves no gap: if the second of three is unreadable, the third
                // moves to index 1.
                if (!item.isNull()) items.push_back(std::move(item));
            }
            return Value(std::move(items));
        }
        // Dates stay plain text, and data below keeps its encoded characters without decoding
        // them. Both become String values, so writing them out again produces <string> elements.
        if (name == "string" || name == "date") return Value(textOf(node));
        if (name == "data") {
            std::string compact;
            for (char c : textOf(node))
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
            return Value(std::move(compact));
        }
        if (name == "integer") return Value(static_cast<long long>(readInteger(node)));
        if (name == "real") return Value(readReal(node));
        if (name == "true") return Value(true);
        if (name == "false") return Value(false);
        problem("unknown element <" + name + ">");
        return Value();
    }

    Value readDict(const pugi::xml_node& node, int depth) {
        ValueMap map;
        std::string key;
        // Kept apart from the key text because an empty <key/> is a valid key.
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "key") {
                // The later key wins: for key a, key b, integer 1, a is reported and b gets the 1.
                if (haveKey) problem("<key>" + key + "</key> has no value");
                key = textOf(child);
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                problem(std::string("<") + child.name() + "> in a dict has no <key>");
                continue;
            }
            // Cleared before the value is read, so that an unreadable value still uses up its key
            // and is not reported a second time as a missing one.
            haveKey = false;
            Value value = read(child, depth + 1);
            if (!value.isNull()) map.set(key, std::move(value));
        }
        if (haveKey) problem("<key>" + key + "</key> has no value");
        return Value(std::move(map));
    }
};

void appendEscaped(std::string& out, const std::string& text) {
    // Unsigned matters here: UTF-8 bytes from 0x80 up would be negative in a signed char and pass
    // the control character test below.
    for (unsigned char c : text) {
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
            case '\t':
            case '\n':
                out += static_cast<char>(c);
                break;
            default:
                // Control characters (and \r, which XML folds into \n) go as
                // character references so the text comes back unchanged.
                if (c < 0x20) {
                    char ref[8];
                    std::snprintf(ref, sizeof ref, "&#%u;", static_cast<unsigned>(c));
                    out += ref;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

std::string formatReal(double d) {
    // These spellings are ones readReal accepts, so non-finite numbers survive a round trip.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Gives the shortest digits that parse back to the same double, 0.1 as "0.1". No terminator is
    // written, so the end comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

void writeValue(std::string& out, const Value& value, int indent) {
    const std::string pad(static_cast<size_t>(indent), '\t');
    switch (value.getType()) {
        case Value::Type::Null:
            return;
        case Value::Type::Bool:
            out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
            return;
        case Value::Type::Int:
            out += pad + "<integer>" + std::to_string(value.asInt64()) + "</integer>\n";
            return;
        case Value::Type::Float:
            out += pad + "<real>" + formatReal(value.asDouble()) + "</real>\n";
            return;
        case Value::Type::String:
            out += pad + "<string>";
            appendEscaped(out, value.asString());
            out += "</string>\n";
            return;
        case Value::Type::Array: {
            const ValueVector& items = value.asArray();
            if (items.empty()) {
                out += pad + "<array/>\n";
                return;
            }
            out += pad + "<array>\n";
            for (const Value& item : items) writeValue(out, item, indent + 1);
            out += pad + "</array>\n";
            return;
        }
        case Value::Type::Map: {
            const ValueMap& map = value.asMap();
            out += pad + "<dict>\n";
            for (const auto& [key, item] : map) {
                // Tested before the key is written; writeValue emits nothing for null, which would
                // leave a key without a value.
                if (item.isNull()) continue;
                out += pad + "\t<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                writeValue(out, item, indent + 1);
            }
            out += pad + "</dict>\n";
            return;
        }
    }
}

}  // namespace

// A non-empty error means a null result. A non-empty warning comes with a usable value from which
// some parts may be missing or converted by a fallback.
Value parseString(const std::string& xml, std::string& error, std::string& warning) {
    error.clear();
    warning.clear();
    pugi::xml_document document;
    // parse_ws_pcdata keeps text made only of spaces, so <string>  </string> does not come back
    // empty. It also keeps the whitespace between elements, which is why the readers skip children
    // that are not elements.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        error = std::string("not XML (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return Value();
    }
    const pugi::xml_node root = document.document_element();
    if (!root) {
        error = "not a plist (no root element)";
        return Value();
    }
    if (std::string(root.name()) != "plist") {
        error = std::string("not a plist (root element is <") + root.name() + ">)";
        return Value();
    }
    const pugi::xml_node top =
        root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!top) {
        error = "not a plist (<plist> is empty)";
        return Value();
    }
    Reader reader;
    Value value = reader.read(top, 0);
    // A null here always has a recorded problem behind it, such as an unknown element directly
    // under <plist>, so firstProblem is filled in.
    if (value.isNull()) {
        error = "not a plist (" + reader.firstProblem + ")";
        return Value();
    }
    if (reader.problems > 0) {
        warning = reader.firstProblem;
        // Three problems read as the first one's text followed by " and 2 more".
        if (reader.problems > 1) warning += " and " + std::to_string(reader.problems - 1) + " more";
    }
    return value;
}

Value readString(const std::string& xml, const std::string& nameForLog) {
    std::string error, warning;
    Value value = parseString(xml, error, warning);
    if (!error.empty())
        logWarning("plist %s: %s; nothing loaded", nameForLog.c_str(), error.c_str());
    else if (!warning.empty())
        logWarning("plist %s: %s; skipped", nameForLog.c_str(), warning.c_str());
    return value;
}

Value readFile(const std::string& file) {
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(file);
    if (path.empty()) {
        logWarning("plist %s: file not found; nothing loaded", file.c_str());
        return Value();
    }
    std::optional<std::string> contents = files.getStringFromFile(path);
    if (!contents) {
        logWarning("plist %s: cannot read the file; nothing loaded", path.c_str());
        return Value();
    }
    return readString(*contents, path);
}

ValueMap readDictionary(const std::string& file) {
    Value value = readFile(file);
    // Silent because readFile has already logged the reason.
    if (value.isNull()) return {};
    if (!value.isMap()) {
        logWarning("plist %s: the top level is not a dict; nothing loaded", file.c_str());
        return {};
    }
    return std::move(value.asMap());
}

std::string writeString(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // A <plist> without a child is refused by parseString, so null is written as an empty dict and
    // reads back as an empty map.
    if (value.isNull())
        out += "<dict/>\n";
    else
        writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

bool writeFile(const std::string& path, const Value& value) {
    return writeFileAtomically(path, writeString(value));
}

}  // namespace engine::plist
