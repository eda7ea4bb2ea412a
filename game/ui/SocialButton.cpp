/*
 * Two click handlers hand their own scene-set address to one shared opener, which uses LinkTMP's
 * rewriting, so text links and buttons follow the same https rule.
 */
#include "game/ui/SocialButton.h"

#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/ui/LinkTMP.h"

namespace offroad {

OFFROAD_REGISTER(SocialButton, Component) {
    t.field("photosLink", &SocialButton::photosLink);
    t.field("postsLink", &SocialButton::postsLink);
    t.handler("LinkPhotos", &SocialButton::LinkPhotos);
    t.handler("LinkPosts", &SocialButton::LinkPosts);
}

void SocialButton::LinkPhotos() {
    open(photosLink);
}

void SocialButton::LinkPosts() {
    open(postsLink);
}

void SocialButton::open(const std::string& link) {
    // Tested before the rewriting, which would turn an empty link into a bare scheme.
    if (link.empty()) return;
    runtime().service<UrlOpener>().open(LinkTMP::secureAddress(link));
}

}  // namespace offroad
