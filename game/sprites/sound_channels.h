// The sound-channel engine of the animation player class: a few channels (s_soundChannelCount),
// each with its own Player, fed through a per-channel queue of commands that a step executes in
// order.
//
// Each channel keeps a ring of 7 commands of 5 ints {command, sound, priority, param, loops} in
// s_channelQueue (channel c uses commands c x 7 .. c x 7 + 6), with the ring index of the oldest
// in s_channelQueueHead and the number queued in s_channelQueueCount. Queueing a command cancels
// (sets to 0) the queued commands of the channel with the same number: all of them, or for prepare
// and play only those whose priority number is at least the new one's (a lower number is the more
// important sound). An eighth command is refused with a log line: callers run the queue first.
//
// Channel states in s_channelState: 0 idle, 1 prepared (or stopped), 2 playing, 3 paused. A
// channel's Player is made over the bytes of its sound in s_soundData with the content type of
// s_soundTypes; without bytes it stays idle. Every operation does nothing until initSoundTables
// has made the tables (s_soundEngineOn). A java_lang_Exception raised by a Player while a step
// runs a command is caught, and the command is removed all the same.
//
// The game never hands the engine any sound data: it queues a stop on every channel when it is
// paused and frees sounds while loading, both of which find nothing to do.
#pragma once

#include "runtime/jtypes.h"

inline constexpr jint SOUND_CMD_PREPARE = 1;
inline constexpr jint SOUND_CMD_FREE = 2;
inline constexpr jint SOUND_CMD_PLAY = 3;
inline constexpr jint SOUND_CMD_STOP = 4;
inline constexpr jint SOUND_CMD_PAUSE = 5;
inline constexpr jint SOUND_CMD_RESUME = 6;

inline constexpr jint kSoundQueueLength = 7;
inline constexpr jint kSoundCommandFields = 5;

struct QXLibSoundChannels {
  // Makes every table for sounds sounds and s_soundChannelCount channels (channel sounds -1,
  // heads and counts 0) and turns the engine on.
  static void initSoundTables(jint sounds);
  // Appends a command to the channel's queue (see the top of this file).
  static void queueSoundCommand(jint channel, jint command, jint sound, jint priority, jint param,
                                jint loops);
  // Field 0..4 of the channel's oldest queued command; 0 for a bad channel or field.
  static jint getQueuedField(jint channel, jint field);
  // Runs every queued command of every channel, oldest first.
  static void updateSoundChannels();
  // The bodies of the commands, for the oldest queued command of the channel.
  static void prepareChannel(jint channel);
  static void playChannel(jint channel);
  // Stops, deallocates, closes and drops the channel's Player; the channel becomes idle.
  static void stopChannel(jint channel);
  // Forgets the bytes of a sound; channels holding it become idle without their Player.
  static void freeSound(jint sound);
  // The channel has a Player that is playing.
  static jboolean isChannelPlaying(jint channel);
  // The body of the player class's Runnable part: steps the engine every 40 ms while
  // s_soundThreadRunning is set.
  static void runSoundLoop();
};
