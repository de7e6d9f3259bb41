/*
 * Finds an embedded picture by component name, through one fixed table for the saver window and
 * one for the settings dialog.
 */
#include "artwork/picture_set.h"

#include <string>
#include <utility>

#include "platform/core/exception.h"
#include "platform/imaging/resources.h"

namespace orrin {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;  // component, embedded file

constexpr Entry kSaverComponents[] = {
    {"Image1", ":/artwork/Image1.jpg"}, {"Image2", ":/artwork/Image2.jpg"},   {"Image3", ":/artwork/Image3.jpg"},
    {"Image4", ":/artwork/Image4.jpg"}, {"Image5", ":/artwork/Image5.jpg"},   {"Image6", ":/artwork/Image6.jpg"},
    {"Image7", ":/artwork/Image7.jpg"}, {"Image8", ":/artwork/Image8.jpg"},   {"Image9", ":/artwork/Image9.jpg"},
    {"Image10", ":/artwork/Image10.jpg"}, {"Imagem", ":/artwork/Imagem.bmp"}, {"kaede0", ":/artwork/kaede0.bmp"},
    {"kaede1", ":/artwork/kaede1.bmp"}, {"kaede2", ":/artwork/kaede2.bmp"},
};

// Kept apart from the saver's table because Image1 names a different file in each.
constexpr Entry kDialogComponents[] = {
    {"Image1", ":/artwork/banner.bmp"},
};

// N comes from the table itself, so entries can be added without changing a count. Names must
// match exactly, case included: Image11 is not in the saver's table, so it raises "the saver
// window has no picture named Image11".
template <size_t N>
std::span<const uint8_t> Lookup(const Entry (&table)[N], std::string_view name, const char* window) {
    for (const auto& [component, file] : table) {
        if (component == name) return ResourceBytes(file);
    }
    throw EInvalidGraphic(std::string("the ") + window + " has no picture named " + std::string(name));
}

}  // namespace

std::span<const uint8_t> SaverComponentBytes(std::string_view name) {
    return Lookup(kSaverComponents, name, "saver window");
}

std::span<const uint8_t> DialogComponentBytes(std::string_view name) {
    return Lookup(kDialogComponents, name, "settings dialog");
}

}  // namespace orrin
