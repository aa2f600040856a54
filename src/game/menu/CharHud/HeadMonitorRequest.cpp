/*
 * Holds the single request in a function-local static, created on first use; a new request
 * overwrites all three fields, null texts becoming empty.
 */
#include "game/menu/CharHud/HeadMonitorRequest.h"

#include "game/global/StrUtil.h"

HeadMonitorRequest& PendingHeadMonitor() {
  static HeadMonitorRequest request;
  return request;
}

void SetScorerHeadMonitor(const char* head, const char* message, int animation) {
  HeadMonitorRequest& request = PendingHeadMonitor();
  StrCopy(request.head, head ? head : "", sizeof request.head);
  StrCopy(request.message, message ? message : "", sizeof request.message);
  request.animation = animation;
}
