#pragma once
// A whole scripted run of the program, kept as the frames the operator sees: the console as it
// stands each time a key is awaited, pending scroll hints included.
#include <string>
#include <vector>

#include "console/key.h"
#include "console/text_console.h"

namespace domuscan::testing {

// Title screens, menu, an add with refused answers, save, load, a find that walks three listings
// and deletes one, a modify of two groups, three help pages, a calendar, and the exit.
std::vector<Key> tourKeys();

// The tour's add: menu choice 2, every answer of ALDER's listing, and N to adding another (the
// save's question follows).
const std::vector<std::string>& alderAnswers();

// Ten listings, three of them MORVANE's; the tour loads them first.
std::string tourEstate();

// Runs the program from its entry with the keys in a fresh temporary folder holding the ESTATE
// above and returns one frame per key read, and the frame after the last key. Unless the keys
// are only a beginning (`partial`), throws std::runtime_error when the run does not end through
// the exit dialogue exactly when the keys run out.
std::vector<TextConsole> recordFrames(const std::vector<Key>& keys, bool partial = false);

// A full screen of different rows, then one line more: the 24-row viewport moves up by one. Two
// frames, before and after.
std::vector<TextConsole> scrollFrames();

}  // namespace domuscan::testing
