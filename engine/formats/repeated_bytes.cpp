/*
 * Stores one input's bytes in a memory image under its overlap rule and words the refusal.
 */
#include "formats/repeated_bytes.h"

#include "core/text_and_streams.h"

#include <cinttypes>

bool StoreInputBytes(MemoryImage& image, uint64_t address, const uint8_t* data, size_t size,
                     const RepeatedBytes& rule, std::string& reason) {
    // Same still accepts identical bytes given twice; First and Last pass through unchanged.
    const OverlapPolicy policy =
        rule.policy == OverlapPolicy::Error ? OverlapPolicy::Same : rule.policy;
    AddressSpan differing;
    if (image.Write(address, data, size, policy, &differing))
        return true;
    reason = Format("data at 0x%08" PRIX64 " given twice with different values; %s",
                    differing.start, rule.remedy);
    return false;
}
