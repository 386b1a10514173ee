/*
 * Loads the store's three product lists from a property list file and picks the price for each
 * product. All reading happens in the constructor, so an object is a snapshot: a later change to
 * the file or to the host's prices shows up in the next object made. Faults are handled at the
 * smallest level that works, so a bad product costs itself and a bad list costs that list. The
 * file name is shared by all objects.
 */
#include "screens/OZStoreModelData.h"

#include <new>

#include "app/AdsAndroid.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Value.h"

namespace {

constexpr const char* kId = "purchaseId";
constexpr const char* kName = "purchaseName";
constexpr const char* kDescription = "purchaseDes";
constexpr const char* kIcon = "purchaseIconNo";
constexpr const char* kFallbackPrice = "purchase91dou";
constexpr size_t kListCount = 3;
constexpr const char* kListNames[kListCount] = {"gold", "tool", "other"};

// Built on first use and returned by reference, which is how setStoreFile replaces it.
std::string& storeFile() {
    static std::string file = OZStoreModelData::kStoreFile;
    return file;
}

}  // namespace

OZStoreModelData* OZStoreModelData::create() {
    auto* data = new (std::nothrow) OZStoreModelData();
    if (data) data->autorelease();
    return data;
}

// Affects objects created afterwards; lists already loaded stay as they are.
void OZStoreModelData::setStoreFile(const std::string& file) {
    storeFile() = file.empty() ? kStoreFile : file;
}

const std::string& OZStoreModelData::getStoreFile() {
    return storeFile();
}

OZStoreModelData::OZStoreModelData() {
    load(storeFile());
}

// The result refers to a list inside this object, so it must not outlive it. The empty list is
// static so that an unknown tab also gets a valid reference.
const engine::RefVector<OZStoreModel>& OZStoreModelData::getList(int tab) const {
    static const engine::RefVector<OZStoreModel> kNone;
    switch (tab) {
        case kGoldTab:
            return _gold;
        case kToolTab:
            return _tools;
        case kOtherTab:
            return _other;
        default:
            return kNone;
    }
}

void OZStoreModelData::load(const std::string& file) {
    const char* name = file.c_str();
    // readFile names the file and the fault itself when it cannot be read.
    const engine::Value root = engine::plist::readFile(file);
    if (root.isNull()) return;
    if (!root.isArray()) {
        engine::logError("%s: the top level is not an array of product lists; the store is empty",
                         name);
        return;
    }
    const engine::ValueVector& lists = root.asArray();
    if (lists.size() < kListCount) {
        engine::logError(
            "%s: %zu of the 3 product lists (gold, tool, other); the missing ones "
            "are empty",
            name, lists.size());
    }
    // Same order as kListNames and the file's lists. With two lists in the file the loop stops
    // after l = 1 and _other stays empty.
    engine::RefVector<OZStoreModel>* targets[kListCount] = {&_gold, &_tools, &_other};
    for (size_t l = 0; l < kListCount && l < lists.size(); ++l) {
        if (!lists[l].isArray()) {
            engine::logError("%s: the %s list is not an array; it is empty", name, kListNames[l]);
            continue;
        }
        const engine::ValueVector& products = lists[l].asArray();
        // k is the position in the file, counted from 0, and is what the log lines show. Skipped
        // products close the gap: if product 1 is left out, product 2 lands at index 1 of the
        // list.
        for (size_t k = 0; k < products.size(); ++k) {
            if (!products[k].isMap()) {
                engine::logError("%s: %s product %zu is not a dictionary; it is left out", name,
                                 kListNames[l], k);
                continue;
            }
            const engine::ValueMap& product = products[k].asMap();
            const std::string id = product.at(kId).asString();
            const std::string icon = product.at(kIcon).asString();
            if (id.empty() || icon.empty()) {
                engine::logError("%s: %s product %zu has no %s; it is left out", name,
                                 kListNames[l], k, id.empty() ? kId : kIcon);
                continue;
            }
            // The host's price wins over the file's: with 5 from the host and 6 in the file, 5 is
            // kept. The file's text counts only when the host has none.
            std::string price = AdsAndroid::getPrice(id);
            if (price.empty()) price = product.at(kFallbackPrice).asString();
            if (price.empty()) {
                engine::logError(
                    "%s: %s product %zu (%s) has no price from the host and no %s; "
                    "it is left out",
                    name, kListNames[l], k, id.c_str(), kFallbackPrice);
                continue;
            }
            targets[l]->pushBack(OZStoreModel::create(id, product.at(kDescription).asString(),
                                                      product.at(kName).asString(), icon, price));
        }
    }
}
