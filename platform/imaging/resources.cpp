/*
 * Finds a Qt resource by its path and returns a view of its stored bytes, throwing when it is
 * absent or compressed.
 */
#include "platform/imaging/resources.h"

#include <QResource>
#include <QString>

#include "platform/core/exception.h"

namespace orrin {

std::span<const uint8_t> ResourceBytes(std::string_view path) {
    const QResource resource(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!resource.isValid() || resource.data() == nullptr) {
        throw EInvalidGraphic("embedded picture not found: " + std::string(path));
    }
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        throw EInvalidGraphic("embedded picture is stored compressed: " + std::string(path));
    }
    // The local QResource does not own these bytes, so the span outlives it.
    return {resource.data(), static_cast<size_t>(resource.size())};
}

}  // namespace orrin
