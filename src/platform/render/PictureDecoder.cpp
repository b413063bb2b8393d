/*
 * Turns picture bytes into a Texture through stb_image, reading the header first and the pixels
 * only once the stated size fits the limits. A failure puts its reason in `error` and returns
 * null; success leaves `error` as it was.
 */
#include "platform/render/PictureDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <memory>

namespace ls {

TexturePtr DecodePicture(const std::vector<uint8_t>& bytes, const PictureLimits& limits, std::string name,
                         std::string& error) {
    if (bytes.empty()) {
        error = "the picture is empty";
        return nullptr;
    }
    // stb_image takes the length as an int, so the second test keeps the cast below in range even
    // when the limits allow more.
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the picture's " + std::to_string(bytes.size()) + " bytes are more than " +
                std::to_string(limits.maxBytes);
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // the header alone first: the dimensions it states bound what decoding would allocate
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("not a picture that can be read (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight) {
        error = "the picture's " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels are more than " + std::to_string(limits.maxWidth) + " x " +
                std::to_string(limits.maxHeight);
        return nullptr;
    }
    int decodedWidth = 0, decodedHeight = 0;
    // The final 4 asks for RGBA whatever the file holds, which the copy below counts on;
    // `channels` still receives the file's own count. The deleter frees the pixels on every
    // return.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, 4),
        stbi_image_free);
    // an animated picture's frames or a lying header must not get past the checked size either
    if (!pixels || decodedWidth != width || decodedHeight != height) {
        error = std::string("the picture cannot be decoded (") +
                (pixels ? "its size changed" : stbi_failure_reason()) + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = width;
    texture->height = height;
    texture->repeat = false;
    // Widening before multiplying keeps the byte count from overflowing int under large limits.
    texture->rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 4);
    return texture;
}

}  // namespace ls
