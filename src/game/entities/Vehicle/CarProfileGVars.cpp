// The hangar's ships and the player profile the menus, scripts and the
// network client read. A hangar value lists, separated by "<-": the ship
// model, four motor models, the weapon list, the maximum life and six
// further numbers.
#include "game/global/GVar.h"

namespace {

// The three values share bit 2, which is all that kSaved holds: 10 is 8 + 2 and 6 is 4 + 2.
constexpr int kProfile = 10;   // a profile variable saved in the configuration
constexpr int kCommandLine = 6; // settable from the command line and saved
constexpr int kSaved = 2;

} // namespace

// Read by position: ship SArchbishop1, motors MARCHBISHOP1 twice, two empty motor fields, seven
// weapon numbers, life 150, then six zeros. Empty motor fields must keep their separators, or the
// weapon list would move into a motor's place.
GVarString gvHangarShip1("HangarShip1", kProfile,
                         "SArchbishop1<-MARCHBISHOP1<-MARCHBISHOP1<-<-<-3,0,15,0,15,3,1<-150<-0,0,0,0,0,0",
                         "1st Hangar ship values");
GVarString gvHangarShip2("HangarShip2", kProfile,
                         "SBankMaster1<-MBANKMASTER1<-MBANKMASTER1<-<-<-15,15,3,15,0,6,1<-150<-0,0,0,0,0,0",
                         "2nd Hangar ship values");
GVarString gvHangarShip3("HangarShip3", kProfile, "SMerc3<-MMERC3<-MMERC3<-<-<-0,15,7,0,7,0,1<-150<-0,0,0,0,0,0",
                         "3rd Hangar ship values");
// A ship with one motor still has four motor fields, three of them empty, so the weapon list stays
// the sixth field.
GVarString gvHangarShip4("HangarShip4", kProfile, "SBetty1<-MBETTY1<-<-<-<-1,1,3,0,3,0,1<-80<-0,0,0,0,0,0",
                         "4th Hangar ship values");
GVarString gvHangarShip5("HangarShip5", kProfile, "SMayor1<-MMAYOR1<-<-<-<-0,0,3,3,3,1,1<-80<-0,0,0,0,0,0",
                         "5th Hangar ship values");
GVarString gvHangarShip6("HangarShip6", kProfile, "SBanker1<-MBANKER1<-<-<-<-3,1,1,3,0,0,1<-80<-0,0,0,0,0,0",
                         "6th Hangar ship values");
GVarString gvHangarShip7("HangarShip7", kProfile, "SMerc1<-MMERC1<-<-<-<-1,3,1,0,0,3,1<-80<-0,0,0,0,0,0",
                         "7th Hangar ship values");
GVarString gvHangarShip8("HangarShip8", kProfile,
                         "SPoliBoss1<-MPOLIBOSS1<-MPOLIBOSS1<-<-<-0,15,0,7,7,6,1<-150<-0,0,0,0,0,0",
                         "8th Hangar ship values");
GVarString gvHangarShip9("HangarShip9", kProfile, "SFunc1<-MFUNC1<-<-<-<-1,0,0,0,1,0,1<-45<-0,0,0,0,0,0",
                         "9th Hangar ship values");
// Counted from zero, 3 is HangarShip4. The defaults below agree with that entry: model SBetty1,
// motor MBetty1 and life 80. Change them together to keep the starting ship consistent.
GVarInt gviHangarShip("iHangarShip", kProfile, 3, "The selected hangar ship");
// This default has six numbers where the hangar weapon lists have seven, so do not assume that one
// can be copied into the other.
GVarString gvWeaponBayList("WeaponBayList", kSaved, "1,1,0,1,3,0", "List of mounted weapons(codified) A bits,B bits....\n");
// The hangar entry spells this motor MBETTY1, so a comparison between the two has to ignore case.
GVarString gvMotor0Model("Motor0Model", kSaved, "MBetty1", "The first motor kind");
GVarString gvMotor1Model("Motor1Model", kSaved, "", "The Second motor kind");
GVarString gvMotor2Model("Motor2Model", kSaved, "", "The Third motor kind");
GVarString gvMotor3Model("Motor3Model", kSaved, "", "The Fourth motor kind");
GVarString gvPilotModel("PilotModel", kSaved, "P_Betty", "Player resource");
GVarString gvPlayerModel("PlayerModel", kSaved, "SBetty1", "Model resource");
GVarInt gvPlayerMaxLife("PlayerMaxLife", kSaved, 80, "The max life for the normal ship configuration...");
GVarString gvPlayerName("PlayerName", kCommandLine, "Unnamed Player", "user's nickname");
GVarInt gvPlayerTeamID("PlayerTeamID", kCommandLine, 0, "0:red, 2:green, 4:Killer");
