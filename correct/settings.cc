/*
 * Holds the settings, the ONC description and its token storage as one static object each.
 * reset_settings and the first call of onc() both attach the storage, so either may come first.
 */
#include "correct/settings.h"

namespace correct {
namespace {

Settings g_settings;
syllable::TokenStorage<kVorbexOncTextSpace, kVorbexOncTokenSlots> g_token_storage;
syllable::onc_description g_onc;
bool g_onc_attached = false;

}  // namespace

Settings& settings() { return g_settings; }

void reset_settings(Program program) {
  g_settings = Settings();
  g_settings.program = program;
  g_onc = syllable::onc_description();
  g_onc.tokens.attach(&g_token_storage);
  g_onc_attached = true;
}

syllable::onc_description& onc() {
  if (!g_onc_attached) {
    g_onc.tokens.attach(&g_token_storage);
    g_onc_attached = true;
  }
  return g_onc;
}

}  // namespace correct
