/*
 * Keeps the zones in one shared list and finds them by linear search; the first registration of an
 * id wins.
 */
#include "monetization/AdZone.h"

std::vector<AdZone> AdZone::zones;

void AdZone::Add(const std::string& id, std::function<bool()> shouldAutoLoad) {
  if (Exists(id)) return;
  zones.push_back({id, std::move(shouldAutoLoad)});
}

const AdZone* AdZone::Get(const std::string& id) {
  for (const AdZone& zone : zones) {
    if (zone.Id == id) return &zone;
  }
  return nullptr;
}
