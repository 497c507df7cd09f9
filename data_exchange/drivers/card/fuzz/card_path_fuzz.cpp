// Any bytes as a tree path: a card path made of it is never longer than a card path may be,
// names a drive's root or something below it, and is a card path again unchanged.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/files/confirm_delete.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    std::string converted = path;
    travan::TreePathToCardPath(converted);
    std::string card;
    if (!travan::CardPathOf(path, card)) return 0;
    if (card.size() > travan::kMaxCardPath || card.size() < 3) std::abort();
    if (!std::isalpha(static_cast<unsigned char>(card[0])) || card.compare(1, 2, ":\\") != 0)
        std::abort();
    std::string again;
    if (!travan::CardPathOf(card, again) || again != card) std::abort();
    return 0;
}
