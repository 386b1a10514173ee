#pragma once
// One product of the store: its id (also the settings key of the price the
// host supplies), description, name, icon picture and the price text to
// show.

#include <string>
#include <utility>

#include "app/BaseModel.h"

class OZStoreModel : public BaseModel {
  public:
    /// Autoreleased.
    static OZStoreModel* create(std::string id, std::string description, std::string name,
                                std::string icon, std::string price);

    const std::string& getPurchaseId() const { return _id; }
    const std::string& getPurchaseDes() const { return _description; }
    const std::string& getPurchaseName() const { return _name; }
    const std::string& getPurchaseIconNo() const { return _icon; }
    /// The host's price when it stored one, else the file's fallback.
    const std::string& getPurchasePrice() const { return _price; }

  private:
    OZStoreModel(std::string id, std::string description, std::string name, std::string icon,
                 std::string price)
        : _id(std::move(id)),
          _description(std::move(description)),
          _name(std::move(name)),
          _icon(std::move(icon)),
          _price(std::move(price)) {}

    std::string _id;
    std::string _description;
    std::string _name;
    std::string _icon;
    std::string _price;
};
