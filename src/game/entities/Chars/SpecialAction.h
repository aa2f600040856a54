#pragma once

class cAbstractFile;

// The press of the kinds whose special action repeats while the action
// button is held (the bank master, Berto, the bishop, the messenger):
// a standing character with nothing of higher priority on its body starts
// "ActionInit" and then loops "Action". Registered under their press names.
void SpecialActionPress(cAbstractFile* params);
