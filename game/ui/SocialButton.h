#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// Links to the game's photo and post pages. Their addresses are scene settings, empty by default:
// an empty link does nothing; a set one opens over https.
class SocialButton : public Component {
    OFFROAD_COMPONENT(SocialButton)
  public:
    std::string photosLink;
    std::string postsLink;

    void LinkPhotos();
    void LinkPosts();

  private:
    void open(const std::string& link);
};

}  // namespace offroad
