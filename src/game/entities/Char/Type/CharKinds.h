#pragma once

// The character kinds register their native callbacks and GVars as the
// program starts. Naming this keeps every kind in the program.
void LinkCharacterKinds();
