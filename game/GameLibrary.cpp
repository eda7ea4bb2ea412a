// The gameplay layer registers its components from static initialisers in each component's
// source; this file gives the library a home before and beyond them.
namespace offroad {
const char* gameLibraryName() {
    return "offroad_game";
}
}  // namespace offroad
