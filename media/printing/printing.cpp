/*
 * Keeps one printing backend for the whole process behind a provider that runs at most once: the
 * first call to Printing asks the provider and stores its backend or failure text, and every later
 * call returns that same pair. A separate slot holds the native-window provider, and
 * NativeWindowOf gives 0 while none is set.
 */
#include "media/printing/print_backend.h"

namespace rvk::media {

namespace {

struct Provided {
  PrintingProvider provider;
  PrintBackend* backend = nullptr;
  bool tried = false;
  Text failure;
};

Provided& State() {
  static Provided state;
  return state;
}

}  // namespace

void SetPrintingProvider(PrintingProvider provider) {
  // Setting a provider also clears the stored result, so the next Printing call asks the new
  // provider rather than returning the old backend or failure.
  State() = Provided{};
  State().provider = std::move(provider);
}

PrintBackend* Printing(Text& failure) {
  Provided& state = State();
  if (!state.tried) {
    state.tried = true;
    if (state.provider) {
      state.backend = state.provider(state.failure);
    } else {
      state.failure = u"no printing system in this process";
    }
  }
  failure = state.failure;
  return state.backend;
}

PrintBackend* PrintingIfLoaded() { return State().backend; }

namespace {
NativeWindowProvider& WindowProvider() {
  static NativeWindowProvider provider;
  return provider;
}
}  // namespace

void SetNativeWindowProvider(NativeWindowProvider provider) { WindowProvider() = std::move(provider); }

uint64_t NativeWindowOf(gui::ControlHandle control) { return WindowProvider() ? WindowProvider()(control) : 0; }

}  // namespace rvk::media
