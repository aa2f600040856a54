#pragma once
class Direct3DDevice8;

// A device on a small headless window, made once for the whole run; null
// when the machine has no software renderer to give one.
Direct3DDevice8* FuzzDevice();
