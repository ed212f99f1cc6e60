/*
 * Gives one spelling to strings that have to match data kept outside the code. The value is what
 * counts, not the identifier, and the two can differ: RMS_HEARTS is "Hearts". Changing a value
 * leaves whatever was saved under the old one unfound. The views point at string literals, so
 * using them allocates nothing.
 */
#pragma once
// Save keys, tags and the start balance shared across the game.
#include <string_view>

namespace pt::Constant {

inline constexpr int HEART_BEGIN = 2500;
inline constexpr std::string_view RMS_HEARTS = "Hearts";
inline constexpr std::string_view RMS_MAP_ROOM = "MapRoom";
inline constexpr std::string_view FIRST_TIME_PLAY = "FIRST_TIME_PLAY";
inline constexpr std::string_view IS_SOUND_ON = "IS_SOUND_ON";
inline constexpr std::string_view RMS_LAST_ROOM_UNLOCK = "RMS_LAST_ROOM_UNLOCK";
inline constexpr std::string_view RMS_TIME_INIT_MISSION = "RMS_TIME_INIT_MISSION";
inline constexpr std::string_view RMS_IS_INIT_MISSION_24H = "RMS_IS_INIT_MISSION_24H";
inline constexpr std::string_view RMS_MISSION_DATA = "RMS_MISSION_DATA";
inline constexpr std::string_view RMS_LIST_MISSION_TODO = "RMS_LIST_MISSION_TODO";
// The day's missions already found (a list of mission records), cleared by each deal.
inline constexpr std::string_view RMS_LIST_MISSION_DONE = "RMS_LIST_MISSION_DONE";
inline constexpr std::string_view RMS_NEED_FORCE_INIT_MISSION = "RMS_NEED_FORCE_INIT_MISSION";
inline constexpr std::string_view DOWNLOAD_FIREBASE = "DOWNLOAD_FIREBASE";
inline constexpr std::string_view RMS_QUEST_GOAL = "RMS_QuestGoal";
inline constexpr std::string_view RMS_QUEST_DATE = "RMS_QuestDate";
inline constexpr std::string_view RMS_ITEM_IN_BAG = "RMS_ITEM_IN_BAG";
// A tag matches only when it equals the object's tag exactly, case and underscores included.
inline constexpr std::string_view TAG_TRASH_BIN = "TrashBin";
inline constexpr std::string_view TAG_SOUP_AREA_BUNBO = "Soup_Area_BunBo";
inline constexpr std::string_view TAG_SOUP_AREA_BUNTHIT = "Soup_Area_BunThit";
inline constexpr std::string_view TAG_SOUP_AREA_PHO = "Soup_Area_Pho";
inline constexpr std::string_view TAG_WATERCAN_AREA_CONTAINING = "WaterCan_Area_Containing";
inline constexpr std::string_view RMS_ITEMS_UNLOCK = "RMS_Items_Unlock";
// Differs from the default of KeloGameObj::SaveFile, "KeloGameObj.kvs"; KvsFile() builds its name
// from that field and does not read this constant.
inline constexpr std::string_view RMS_Kelo_GameObject = "KeloGameObject.kvs";

}  // namespace pt::Constant
