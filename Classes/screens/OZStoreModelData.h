#pragma once
// The store's products, read fresh from "StoreModel.plist" and the settings
// store every time one is made (so a price the host stored a moment ago is
// shown at the next draw).
//
// The file's top level is an array whose first three elements are the gold,
// tool and other lists, each an array of product dictionaries with the text
// keys "purchaseId", "purchaseName", "purchaseDes", "purchaseIconNo" and
// "purchase91dou". The price shown is the settings string stored under the
// product id when it is not empty, else "purchase91dou".
//
// Bad input is logged (one line naming the file and the fault) and leaves
// out what cannot be drawn: a missing or unreadable file gives three empty
// lists; missing lists are empty; a product without an id, an icon or any
// price text is skipped, so the lists hold only products the store can
// show and buy.

#include <string>

#include "app/BaseModel.h"
#include "engine/Ref.h"
#include "screens/OZStoreModel.h"

class OZStoreModelData : public BaseModel {
  public:
    static constexpr const char* kStoreFile = "StoreModel.plist";
    /// Store tabs, as OZStoreView numbers them.
    static constexpr int kGoldTab = 1;
    static constexpr int kToolTab = 2;
    static constexpr int kOtherTab = 3;

    /// Reads the file and the prices now. Autoreleased.
    static OZStoreModelData* create();
    /// Reads another file from now on (tests, tools); "" restores the
    /// shipped one.
    static void setStoreFile(const std::string& file);
    static const std::string& getStoreFile();

    const engine::RefVector<OZStoreModel>& getGoldList() const { return _gold; }
    const engine::RefVector<OZStoreModel>& getToolList() const { return _tools; }
    const engine::RefVector<OZStoreModel>& getOtherList() const { return _other; }
    /// The list of a tab (1 gold, 2 tool, 3 other); an empty one otherwise.
    const engine::RefVector<OZStoreModel>& getList(int tab) const;

  private:
    OZStoreModelData();
    void load(const std::string& file);

    engine::RefVector<OZStoreModel> _gold;
    engine::RefVector<OZStoreModel> _tools;
    engine::RefVector<OZStoreModel> _other;
};
