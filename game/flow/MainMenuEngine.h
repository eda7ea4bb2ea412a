#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// The menu scene: unlocks the career levels the saved progress allows, resumes the career at
// the next unfinished mission, browses the free-drive vehicles and opens a free level through a
// rewarded ad. A choice becomes preferences and a scene change ("Show" to the main camera).
class MainMenuEngine : public Component {
    OFFROAD_COMPONENT(MainMenuEngine)
  public:
    // The free-drive slots cycle through eleven positions, whatever the lengths of the lists.
    static constexpr int kFreeSlots = 11;
    // Free slots 0 to 2 drive in build index 2, 3 to 6 in 3, 7 to 10 in 4.
    static int freeLevelOf(int slot);

    // Child 0 is the level-list panel; its children 0 to 3 are the pages.
    Ref<Transform> List;
    std::vector<Ref<GameObject>> LevelList;
    // The progress code that unlocks each level button; the last one also ends the career.
    std::vector<int> LevelReqs;
    // For each free-drive slot, the vehicle index stored under "FreeCarNo".
    std::vector<int> FreeCarList;
    // Only its length counts: the number of free-drive slots shown.
    std::vector<int> FreeCarReq;
    int FreeLevelNo = 2;
    // The maker's pages, opened by `SocialPage` and `Games`.
    std::string SocialPageUrl;
    std::string DeveloperPageUrl;

    void SetState(int x);
    void SetLevel(int x);
    void ResumeCareer();
    void OnOff();
    void TropOnOff();
    void PanoElements(int x);
    void OnOffFreeList();
    void FreeList();
    void OpenFreeLevel();
    void OpenLeader(std::string x);
    void QuitGame();
    void SocialPage();
    void Games();

    void start() override;

  private:
    void unlockLevelButtons(int lastFinished);
    bool hasNothingToResume(int lastFinished) const;
    GameObject& levelListPanel() const;
    GameObject& trophiesPanel() const;
    GameObject& freeDrivePanel() const;
    void moveMainButtons(bool aside);

    int ListElement = 0;
    // Starts before slot 0, so the first `FreeList` shows slot 0.
    int FreeCarNo = -1;
};

}  // namespace offroad
