/*
 * Picks compression and quality out of a caller's parameter list; a null list leaves both unset.
 */
#include "EncoderOptions.h"

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

std::optional<ULONG> firstLong(const EncoderParameter& p) {
    // Only the first value is used, however many are given; another type, or no value, is an
    // error.
    if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues < 1 || !p.Value)
        return std::nullopt;
    return *static_cast<const ULONG*>(p.Value);
}

} // namespace

Status EncoderOptions::parse(const EncoderParameters* parameters, EncoderOptions& out) {
    // Resetting first keeps values of an earlier parse out of a reused object.
    out = EncoderOptions{};
    if (!parameters)
        return Ok;
    for (UINT i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& p = parameters->Parameter[i];
        if (p.Guid == EncoderCompression) {
            const auto value = firstLong(p);
            if (!value)
                return InvalidParameter;
            out.compression = static_cast<EncoderValue>(*value);
        } else if (p.Guid == EncoderQuality) {
            const auto value = firstLong(p);
            if (!value)
                return InvalidParameter;
            out.quality = *value;
        }
    }
    return Ok;
}

} // namespace orl::gdiplus
