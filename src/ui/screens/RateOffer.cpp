#include "ui/screens/RateOffer.h"

ENGINE_REGISTER_COMPONENT(RateOffer)
