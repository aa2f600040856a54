#pragma once

class CEscena;
class Nodo3D;

// The engine's developer commands: the engine debug console's command line,
// and the listings of the loaded models and scenes.

// The handler of the engine debug console's command line.
void EngineConsoleCommand(const char* text);
// Logs the nodes of the scene below the parent (null: the roots), each with
// its indices, object class, flags and animation mask, indented by `indent`
// blanks and 2 more a level.
void DumpNodeTree(CEscena* scene, const Nodo3D* parent, int indent);
// Logs the node tree of the `number`-th registered scene (from 1) whose file
// name, without folder and extension, is the name (any letter case).
void ModelInfo(const char* name, int number);
// Logs the registered models and scenes.
void ListModels();
// Whether the joints of skinned models are shown ("ver uniones").
bool ShowJoints();
