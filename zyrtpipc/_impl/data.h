#pragma once
// The data head without locks: terminal id, operation id and data type, each
// a uint16, uint16 and uint32 element.
#include "zyrtpipc/head.h"

extern "C" {

int _ZYRTPIPC_DataConstruct(__ZYRTPIPC_DATA* head, uint32_t dataType);
void _ZYRTPIPC_DataDestruct(__ZYRTPIPC_DATA* head);
int _ZYRTPIPC_send_Data(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_DATA* head);
int _ZYRTPIPC_recv_Data(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_DATA* head);
int _ZYRTPIPC_load_Data(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_DATA* head, const __ZYRTPIPC_DATA* given);

}  // extern "C"
