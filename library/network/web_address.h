// What the transfer commands share about web addresses.
#pragma once

#include "lang/engine/engine.h"
#include "library/network/url_transfer.h"

namespace rvk::library::network {

// An address the runtime fetches itself: one starting with "http:" or "https:" (letter case ignored).
bool IsWebAddress(TextView address);

// A failed transfer of `address`: one that never opened is error 204 with the address and why, one that failed
// while reading error 999 with the failure.
void ReportTransferFailure(engine::Engine& engine, const Text& address, const TransferResult& result);

}  // namespace rvk::library::network
