/*
 * Registers the label's own fields; the tint comes from its Graphic base.
 */
#include "engine/ui/Text.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Text, Graphic) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
}

}  // namespace offroad
