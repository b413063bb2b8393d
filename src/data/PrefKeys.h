#pragma once

// Every key of the preference store, the game's only lasting state. Readers use the store's plain
// getters: an absent key reads as 0, 0.0 or "".

#include <string>
#include <string_view>

namespace ls::keys {

// Progress, purchases and selections.
inline constexpr std::string_view kDollars = "Dollars";
inline constexpr std::string_view kDriveTypePrefix = "DriveType";  // + index: 3 = owned
inline constexpr std::string_view kCurrentDriveType = "CurrentDriveType";
inline constexpr std::string_view kSelectedDriveType = "SelectedDriveType";
inline constexpr std::string_view kLevelPrefix = "Level";  // + index: 3 = owned
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kWayId = "WayID";
inline constexpr std::string_view kBikePrefix = "Bike";  // + index: 3 = owned
inline constexpr std::string_view kCurrentBike = "CurrentBike";
inline constexpr std::string_view kFbShareGarage = "FBShareGarage";
inline constexpr std::string_view kFbShareLevelType = "FBShareLevelType";
inline constexpr std::string_view kFbShareLevelSelect = "FBShareLevelSelect";
inline constexpr std::string_view kCoins = "Coins";

// Settings.
inline constexpr std::string_view kFirstRun = "FirstRun";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kFxVolume = "FXVolume";
inline constexpr std::string_view kVibrate = "Vibrate";
inline constexpr std::string_view kEffect = "Effect";
inline constexpr std::string_view kThrottleMode = "ThrottleMode";
inline constexpr std::string_view kSteerMode = "SteerMode";
inline constexpr std::string_view kSteerSpeed = "SteerSpeed";
inline constexpr std::string_view kUseKeyboard = "UseKeyboard";
inline constexpr std::string_view kQuality = "Quality";
inline constexpr std::string_view kFirstHelp = "FirstHelp";
inline constexpr std::string_view kRealisticControl = "RealisticControl";
/// The sky chosen in the settings panel: its index in the panel's list (0, the clear day, when absent).
inline constexpr std::string_view kSkybox = "Skybox";

// Further keys.
inline constexpr std::string_view kAspect = "Aspect";
inline constexpr std::string_view kNativeWidth = "NativeWidth";
inline constexpr std::string_view kNativeHeight = "NativeHeight";
inline constexpr std::string_view kDifficulty = "Difficulty";
inline constexpr std::string_view kLevelId = "LevelID";
inline constexpr std::string_view kCarPrefix = "Car";  // + index
inline constexpr std::string_view kShowDistance = "ShowDistance";
inline constexpr std::string_view kCoinAudio = "CoinAudio";
inline constexpr std::string_view kResolution = "Resolution";
inline constexpr std::string_view kEngineVolume = "EngineVolume";
inline constexpr std::string_view kAdsType = "adstype";
inline constexpr std::string_view kLastPlayed = "LastPlayed";

// Analytics: 3 = the player switched the launch report off (absent: on).
inline constexpr std::string_view kAnalyticsOff = "AnalyticsOff";

/// Flags and ownership marks are yes only when they hold exactly 3.
inline constexpr int kYes = 3;
/// The share-reward keys use 1 for yes.
inline constexpr int kShareUsed = 1;

/// A family key: the prefix followed by the index's decimal digits ("Level0", "Bike12").
inline std::string Indexed(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace ls::keys

namespace ls {

/// Throttle modes as stored in "ThrottleMode".
enum class ThrottleMode { Auto = 0, Manual = 1 };
/// Steer modes as stored in "SteerMode".
enum class SteerMode { Accelerometer = 0, Buttons = 1, SteeringWheel = 2 };
inline constexpr int kThrottleModeCount = 2;
inline constexpr int kSteerModeCount = 3;

/// The drive type stored in "SelectedDriveType" whose countdown ends the ride and whose crashes all
/// respawn.
inline constexpr int kTimeTrialDriveType = 2;

}  // namespace ls
