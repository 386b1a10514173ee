/*
 * Makes one autoreleased product from the strings moved into it, or returns null when its
 * allocation fails.
 */
#include "screens/OZStoreModel.h"

#include <new>

OZStoreModel* OZStoreModel::create(std::string id, std::string description, std::string name,
                                   std::string icon, std::string price) {
    auto* model = new (std::nothrow) OZStoreModel(
        std::move(id), std::move(description), std::move(name), std::move(icon), std::move(price));
    if (model) model->autorelease();
    return model;
}
