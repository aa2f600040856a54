// The ONet script module: network play started, joined, browsed and ended
// from the scripts; everything forwards to the network subsystem.
#include "game/net/Net.h"
#include "game/net/NetMaster.h"
#include "game/pyinterface/Modules/ModuleTables.h"

namespace {

// Gives scripts the numbers 1 and 0 instead of Python's True and False. Handlers in this module
// use it to report success or a yes/no state.
PyObject* Answer(bool ok) { return PyLong_FromLong(ok ? 1 : 0); }

// All three arguments are required. They are passed on unchecked, so any limit on the player count
// or port has to come from NetInitServer, whose result becomes 1 or 0.
PyObject* ONetInitServer(PyObject*, PyObject* args) {
  const char* level;
  int players, port;
  ScriptArgs a(args);
  if (!a.Parse("sii", &level, &players, &port)) return nullptr;
  return Answer(NetInitServer(level, players, port));
}

PyObject* ONetCloseServer(PyObject*, PyObject* args) {
  const char* level;
  ScriptArgs a(args);
  if (!a.Parse("s", &level)) return nullptr;
  return Answer(NetCloseServer(level));
}

PyObject* ONetServerChangeLevel(PyObject*, PyObject* args) {
  const char* level;
  ScriptArgs a(args);
  if (!a.Parse("s", &level)) return nullptr;
  // Off a server the answer is None, which a script can tell apart from the 0 of a level change
  // that failed.
  if (!NetIsServer()) return PyNone();
  return Answer(NetServerChangeLevel(level));
}

// The argument check comes first in these one-line handlers: a call with stray arguments returns
// null before the network is asked.
PyObject* ONetIsServer(PyObject*, PyObject* args) { return NoArguments(args) ? Answer(NetIsServer()) : nullptr; }
PyObject* ONetIsClient(PyObject*, PyObject* args) { return NoArguments(args) ? Answer(NetIsClient()) : nullptr; }

PyObject* ONetGetServerData(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // The N format hands the new text objects over to the tuple. With O the tuple would take
  // references of its own and these would leak.
  return Py_BuildValue("(NNi)", PyFromText(NetGetLocalHost()), PyFromText(NetGetLocalAddress()), NetGetLocalPort());
}

PyObject* ONetGetClientData(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  return Py_BuildValue("(Ni)", PyFromText(NetGetRemoteHost()), NetGetRemotePort());
}

PyObject* ONetAddResource(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  // None means that no server runs. On a server the index is answered as it is, so 0 is a valid
  // index and not a failure; scripts should not test it for truth.
  if (!NetIsServer()) return PyNone();
  return PyLong_FromLong(NetResourceIndex(name));
}

PyObject* ONetModifyUsrData(PyObject*, PyObject* args) {
  int id;
  ScriptArgs a(args);
  if (!a.Parse("i", &id)) return nullptr;
  if (!NetIsServer()) {
    // A null result must come with a Python error set, so this handler raises one itself.
    // AddResource and ServerChangeLevel answer None in the same situation.
    PyErr_SetString(PyExc_RuntimeError, "ModifyUsrData needs a running server");
    return nullptr;
  }
  return Answer(ServerModifyUsrData(id));
}

PyObject* ONetGetBotName(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // The size passed below is that of this array, 16 bytes. It would become the size of a pointer
  // if the buffer were turned into one.
  char name[16];
  NewNetClientName(name, sizeof name);
  return PyFromText(name);
}

PyObject* ONetGetObjName(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  char name[16];
  // Works like GetBotName but draws on the entity name generator, so the two calls are not
  // interchangeable.
  NewNetEntityName(name, sizeof name);
  return PyFromText(name);
}

PyObject* ONetInitClient(PyObject*, PyObject* args) {
  const char* host;
  int port;
  ScriptArgs a(args);
  if (!a.Parse("si", &host, &port)) return nullptr;
  return Answer(NetInitClient(host, port));
}

PyObject* ONetCloseClient(PyObject*, PyObject* args) {
  // Null marks an omitted argument. An empty text is still a given level, so CloseClient("") takes
  // the NetLeaveServer path and CloseClient() the NetCloseClient one.
  const char* level = nullptr;
  ScriptArgs a(args);
  if (!a.Parse("|s", &level)) return nullptr;
  return Answer(level ? NetLeaveServer(level) : NetCloseClient());
}

PyObject* ONetGetMyClientShip(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // Outside client mode the empty text stands in for the name, so both cases meet in the test
  // below. NetGetMyClientShip must not return null, because its first character is read.
  const char* ship = NetIsClient() ? NetGetMyClientShip() : "";
  // The answer is the number 0 and not an empty text, so scripts get either a number or a text
  // from this call.
  if (!*ship) return PyLong_FromLong(0);
  return PyFromText(ship);
}

// Shared body of the two send functions, which differ in the sender passed in. Scripts give the id
// first and the text second, while the senders take them the other way round.
PyObject* SendString(PyObject* args, bool (*send)(const char*, int)) {
  int id;
  const char* text;
  ScriptArgs a(args);
  if (!a.Parse("is", &id, &text)) return nullptr;
  return Answer(send(text, id));
}

PyObject* ONetSendUsrString(PyObject*, PyObject* args) { return SendString(args, NetSendUsrString); }
PyObject* ONetSendChatString(PyObject*, PyObject* args) { return SendString(args, NetSendChatString); }

PyObject* ONetInitBrowser(PyObject*, PyObject* args) {
  // The defaults remain for whatever the script leaves out: port 0 and the IPv4 limited broadcast
  // address. The arguments are positional, so an address can be given only together with a port.
  int port = 0;
  const char* address = "255.255.255.255";
  ScriptArgs a(args);
  if (!a.Parse("|is", &port, &address)) return nullptr;
  return Answer(NetInitBrowser(port, address));
}

// NetDoneBrowser acts as well as answers, so it must not run when the arguments are refused; the
// conditional sees to that.
PyObject* ONetDoneBrowser(PyObject*, PyObject* args) { return NoArguments(args) ? Answer(NetDoneBrowser()) : nullptr; }
PyObject* ONetPingInetSvrs(PyObject*, PyObject* args) {
  return NoArguments(args) ? Answer(NetBrowserSendPings()) : nullptr;
}
PyObject* ONetIsMaster(PyObject*, PyObject* args) { return NoArguments(args) ? Answer(NetMasterSet()) : nullptr; }

PyObject* ONetSendMasterString(PyObject*, PyObject* args) {
  const char* text;
  ScriptArgs a(args);
  if (!a.Parse("s", &text)) return nullptr;
  return Answer(MasterSendString(text));
}

// Even the functions without parameters are registered as METH_VARARGS, because NoArguments
// inspects the argument tuple. With METH_NOARGS CPython would pass null in its place. The null
// entry ends the table.
PyMethodDef ONetMethods[] = {
    {"InitServer", ONetInitServer, METH_VARARGS, "InitServer(level,maxplayers,port): 1 when the server started."},
    {"CloseServer", ONetCloseServer, METH_VARARGS, "CloseServer(level): 1 when a server was closed."},
    {"ServerChangeLevel", ONetServerChangeLevel, METH_VARARGS, "ServerChangeLevel(level): the clients reload."},
    {"IsServer", ONetIsServer, METH_VARARGS, "IsServer(): 1 while a server runs."},
    {"GetServerData", ONetGetServerData, METH_VARARGS, "GetServerData(): (host, address, port)."},
    {"AddResource", ONetAddResource, METH_VARARGS, "AddResource(name): its index, -1 when the table is full."},
    {"ModifyUsrData", ONetModifyUsrData, METH_VARARGS, "ModifyUsrData(id): sends a player's data again."},
    {"GetBotName", ONetGetBotName, METH_VARARGS, "GetBotName(): a free player entity name."},
    {"GetObjName", ONetGetObjName, METH_VARARGS, "GetObjName(): a free entity name."},
    {"InitClient", ONetInitClient, METH_VARARGS, "InitClient(address,port): 1 when connecting."},
    {"CloseClient", ONetCloseClient, METH_VARARGS, "CloseClient([level]): leaves the server."},
    {"IsClient", ONetIsClient, METH_VARARGS, "IsClient(): 1 while client mode is set up."},
    {"GetClientData", ONetGetClientData, METH_VARARGS, "GetClientData(): (address, port) of the server."},
    {"GetMyClientShip", ONetGetMyClientShip, METH_VARARGS, "GetMyClientShip(): the own ship's name, or 0."},
    {"SendUsrString", ONetSendUsrString, METH_VARARGS, "SendUsrString(id,text): 1 when sent."},
    {"SendChatString", ONetSendChatString, METH_VARARGS, "SendChatString(id,text): 1 when sent."},
    {"InitBrowser", ONetInitBrowser, METH_VARARGS, "InitBrowser([port,address]): 1 when browsing."},
    {"DoneBrowser", ONetDoneBrowser, METH_VARARGS, "DoneBrowser(): 1 when a browse was stopped."},
    {"PingInetSvrs", ONetPingInetSvrs, METH_VARARGS, "PingInetSvrs(): probes the master's servers again."},
    {"SendMasterString", ONetSendMasterString, METH_VARARGS, "SendMasterString(text): 1 when sent."},
    {"IsMaster", ONetIsMaster, METH_VARARGS, "IsMaster(): 1 when a master server is set."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(ONet, ONetMethods)
