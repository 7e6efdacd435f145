#include <unistd.h>

#include <memory>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyr_terminal_proxy.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyrtp_log.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/ZyrLogRollingConfiguration.h"
#include "sefo/rt/SefoException.h"
#include "zyrtpipc/cmd/proc/proc.h"
#include "zyrtpipc/element.h"

namespace {

constexpr uint32_t DEFAULT_LEVEL = 3;
constexpr uint32_t DEFAULT_KEEP_TIME = 259200;

// Reads one process request of the group (0x0301 begin, 0x0302 end) into
// request with its receive function.
template <class Request>
bool readProcessRequest(ZYRTPIPC_FILTER* filter, uint32_t familyGroup, Request* request,
                        int (*recv)(ZYRTPIPC_FILTER*, Request*, const __ZYRTPIPC_CMD_REQ*), __ZYRTPIPC_CMD_REQ* head) {
    uint8_t type = 0;
    return ZYRTPIPC_recv_header_constructed(filter, &type) == 0 && type == ZYRTPIPC_CONSTRUCTED_CMD_REQ &&
           ZYRTPIPC_recv_CmdReq(filter, head) == 0 && head->cmd_id >> 16 == familyGroup &&
           recv(filter, request, head) == 0 && ZYRTPIPC_recv_footer_constructed(filter) == 0;
}

// Answers the request when the response is of its command; false on a
// write failure. A request of another code gets no answer.
template <class Response>
bool answer(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ& head, uint16_t result, Response* (*create)(void),
            void (*release)(Response*), int (*send)(ZYRTPIPC_FILTER*, const Response*)) {
    Response* response = create();
    if (response == nullptr) return false;
    bool sent = true;
    if (response->head.resp.cmd_id == head.cmd_id) {
        response->head.resp.seq = head.seq;
        response->head.resp.result = result;
        sent = ZYRTPIPC_send_header_constructed(filter, ZYRTPIPC_CONSTRUCTED_CMD_RESP) == 0 &&
               send(filter, response) == 0 && ZYRTPIPC_send_footer_constructed(filter) == 0;
    }
    release(response);
    return sent;
}

// The per-process log and the IPC library's lines in it.
void openProcessLog(const __ZYRTPIPC_CMD_REQ_PROC_BEGIN& r) {
    const int32_t keep =
        static_cast<int32_t>(r.term_proxy_log_keep_time.unset ? DEFAULT_KEEP_TIME : r.term_proxy_log_keep_time.value);
    _cleanup_old_logs(keep);
    const std::string path = _setup_get_base_dir() + "/zyr_terminal_proxy." + std::to_string(::getpid()) + ".log";
    if (ZYRTPILogCreate(path.c_str())) _zyr::_pi::terminal::setTraceWriter(_ZYRTPITrace);
    if (!r.ipc_log.unset && r.ipc_log.value) {
        ZYRTPIPC_EnableLogging();
        ZYRTPIPC_SetCallbackLogging(&_LOGGING);
        ZYRTP_GLOG("ZYRTPIPC callback logging enabled.");
    } else {
        ZYRTPIPC_DisableLogging();
    }
}

uint16_t configure(const __ZYRTPIPC_CMD_REQ_PROC_BEGIN& r) {
    try {
        if (!r.host_char_encoding.unset && r.host_char_encoding.value != nullptr &&
            r.host_char_encoding.value[0] != '\0') {
            zyr::ZyrLibrary::setHostEncoding(r.host_char_encoding.value);
        }
        ZYRTP_GLOG("investigation : %d(%d)", r.investigation.value, r.investigation.unset);
        if (r.app_log_path.value != nullptr) {
            ZYRTP_GLOG("app_log_path : %s(%d)", r.app_log_path.value, r.app_log_path.unset);
        } else {
            ZYRTP_GLOG("app_log_path : null(%d)", r.app_log_path.unset);
        }
        ZYRTP_GLOG("app_log_level : %u(%d)", r.app_log_level.value, r.app_log_level.unset);
        ZYRTP_GLOG("term_proxy_log : %d(%d)", r.term_proxy_log.value, r.term_proxy_log.unset);
        ZYRTP_GLOG("ipc_log : %d(%d)", r.ipc_log.value, r.ipc_log.unset);
        ZYRTP_GLOG("term_proxy_log_keep_time : %u(%d)", r.term_proxy_log_keep_time.value,
                   r.term_proxy_log_keep_time.unset);
        ZYRTP_GLOG("app_log_rolling_fsize : %llu(%d)", static_cast<unsigned long long>(r.app_log_rolling_fsize.value),
                   r.app_log_rolling_fsize.unset);
        ZYRTP_GLOG("app_log_rolling_backups : %u(%d)", r.app_log_rolling_backups.value,
                   r.app_log_rolling_backups.unset);
        if (!r.term_proxy_log.unset && r.term_proxy_log.value) openProcessLog(r);
        const std::string path = r.app_log_path.unset || r.app_log_path.value == nullptr ? "" : r.app_log_path.value;
        const int level = static_cast<int>(r.app_log_level.unset ? DEFAULT_LEVEL : r.app_log_level.value);
        const int64_t size = r.app_log_rolling_fsize.unset ? 0 : static_cast<int64_t>(r.app_log_rolling_fsize.value);
        const int32_t backups =
            r.app_log_rolling_backups.unset ? 0 : static_cast<int32_t>(r.app_log_rolling_backups.value);
        std::unique_ptr<zyr::ZyrLogRollingConfiguration> rolling;
        if (size > 0 && backups > 0) {
            rolling.reset(zyr::ZyrLogRollingConfiguration::createInstanceInFileSize(size, backups));
        }
        const bool investigation = !r.investigation.unset && r.investigation.value;
        zyr::ZyrLibrary::configureApplicationLogging(path, level, rolling.get(), investigation, nullptr, true, false);
        zyr::ZyrLibrary::startUp(0, 0, false, false, investigation, path);
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_GLOG("ZYR library configuration or startUp error : %s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_GLOG("ZYR library configuration or startUp error : %s", e.what());
    }
    return 127;
}

}  // namespace

bool _process_begin(ZYRTPIPC_FILTER* filter, uint16_t* result) {
    __ZYRTPIPC_CMD_REQ_PROC_BEGIN request{};
    if (ZYRTPIPC_CmdReqProcBeginConstruct(&request) != 0) return false;
    __ZYRTPIPC_CMD_REQ head{};
    bool done =
        readProcessRequest(filter, ZYRTPIPC_CMD_ID_PROC_BEGIN >> 16, &request, ZYRTPIPC_recv_CmdReqProcBegin, &head);
    if (done) {
        *result = configure(request);
        done = answer(filter, head, *result, ZYRTPIPC_CreateCmdRespProcBegin, ZYRTPIPC_ReleaseCmdRespProcBegin,
                      ZYRTPIPC_send_CmdRespProcBegin);
    }
    ZYRTPIPC_CmdReqProcBeginDestruct(&request);
    return done;
}

bool _process_end(ZYRTPIPC_FILTER* filter) {
    __ZYRTPIPC_CMD_REQ_PROC_END request{};
    if (ZYRTPIPC_CmdReqProcEndConstruct(&request) != 0) return false;
    __ZYRTPIPC_CMD_REQ head{};
    bool done =
        readProcessRequest(filter, ZYRTPIPC_CMD_ID_PROC_END >> 16, &request, ZYRTPIPC_recv_CmdReqProcEnd, &head);
    ZYRTPIPC_CmdReqProcEndDestruct(&request);
    if (!done) return false;
    try {
        zyr::ZyrLibrary::cleanUp();
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_GLOG("ZYR library cleanUp error : %s", e.what());
        return false;
    }
    return answer(filter, head, 0, ZYRTPIPC_CreateCmdRespProcEnd, ZYRTPIPC_ReleaseCmdRespProcEnd,
                  ZYRTPIPC_send_CmdRespProcEnd);
}
