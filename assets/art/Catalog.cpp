/*
 * Stores finished pictures in insertion order and finds them by comparing names one after another.
 * Frames go through sheet(), which finds or creates their group, while images share one flat list.
 * Both add methods take over the canvas, and throw before storing anything if it is empty or its
 * name is taken.
 */
#include "Catalog.h"

#include <stdexcept>

namespace art {

void Catalog::declareSheet(const std::string& name) {
    sheet(name);
}

// The reference holds only until another sheet is appended, because the vector may then move its
// elements.
Sheet& Catalog::sheet(const std::string& name) {
    for (Sheet& s : _sheets) {
        if (s.name == name) return s;
    }
    _sheets.push_back(Sheet{name, {}});
    return _sheets.back();
}

void Catalog::addFrame(const std::string& sheetName, const std::string& name, Canvas canvas) {
    if (!canvas.valid()) throw std::runtime_error("frame " + name + " has no picture");
    if (hasFrame(name)) throw std::runtime_error("frame " + name + " is drawn twice");
    sheet(sheetName).frames.push_back(Picture{name, std::move(canvas)});
}

void Catalog::addImage(const std::string& name, Canvas canvas) {
    if (!canvas.valid()) throw std::runtime_error("image " + name + " has no picture");
    if (hasImage(name)) throw std::runtime_error("image " + name + " is drawn twice");
    _images.push_back(Picture{name, std::move(canvas)});
}

const Sheet* Catalog::findSheet(const std::string& name) const {
    for (const Sheet& s : _sheets) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

bool Catalog::hasFrame(const std::string& name) const {
    for (const Sheet& s : _sheets) {
        for (const Picture& p : s.frames) {
            if (p.name == name) return true;
        }
    }
    return false;
}

// Do not keep the result while adding to the same sheet: growth can relocate its pictures.
const Canvas& Catalog::frame(const std::string& name) const {
    for (const Sheet& s : _sheets) {
        for (const Picture& p : s.frames) {
            if (p.name == name) return p.canvas;
        }
    }
    throw std::runtime_error("frame " + name + " is used before it is drawn");
}

bool Catalog::hasImage(const std::string& name) const {
    for (const Picture& p : _images) {
        if (p.name == name) return true;
    }
    return false;
}

}  // namespace art
