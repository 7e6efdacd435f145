#pragma once
// The process umask values: the umask saved at start (or set for an
// authenticated user) and two extra masks, for files and for directories,
// applied on top of it. The effective mask of a new file or directory is
// Sefo_umask_get() joined with the extra mask when one is set.
#include <cstdint>

extern "C" {

// Reads the process umask (by setting it to 0 and back at once) and saves it.
void Sefo_umask_save(void);
// Saves the given mask; the process umask is not changed.
void Sefo_umask_save_given(uint16_t mask);
uint16_t Sefo_umask_get(void);
// The umask of the process: the saved one once one was saved, else the
// process's own, read once; false when it cannot be read.
bool Sefo_umask_process(uint16_t* mask);
// The mask the kernel makes a new entry of the directory open as
// directoryFd under: its default access list's (owner, mask or group, and
// other entries; the umask then counts for nothing), else the process
// umask as above. False when neither can be read.
bool Sefo_umask_of_directory(int directoryFd, uint16_t* mask);
int Sefo_umask_set_extras(uint16_t fileMask, uint16_t directoryMask);
void Sefo_umask_clear_extras(void);
bool Sefo_umask_has_extras(void);
bool Sefo_umask_has_extra_fumask(void);
bool Sefo_umask_has_extra_dumask(void);
uint16_t Sefo_umask_get_extra_fumask(void);
uint16_t Sefo_umask_get_extra_dumask(void);

}  // extern "C"
