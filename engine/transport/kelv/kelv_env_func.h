#ifndef KELV_ENV_FUNC_H
#define KELV_ENV_FUNC_H
/* Process-wide settings of the Kelv transport. */

#ifdef __cplusplus
extern "C" {
#endif

/* Turns verbose logging on for the whole process; there is no call to turn
 * it off. Safe from any thread, before or after instances exist. */
void kelv_global_set_verbose(void);

/* 1 when verbose logging is on, else 0: messages marked verbose are written
 * only then. */
int kelv_global_is_verbose(void);

#ifdef __cplusplus
}
#endif

#endif
