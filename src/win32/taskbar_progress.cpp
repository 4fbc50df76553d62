/*
 * Shows progress through the shell's taskbar list, fetched anew for each announced button; Show
 * and Hide do nothing while there is none.
 */
#include "win32/taskbar_progress.h"

namespace tavrel::win32 {

UINT TaskbarProgress::ButtonCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

TaskbarProgress::~TaskbarProgress() {
  // Released by hand because members outlive the destructor's body, and the interface must go
  // before COM does.
  list_.Reset();
  if (com_) CoUninitialize();
}

void TaskbarProgress::ButtonCreated() {
  // Initializes COM at most once successfully, to match the single CoUninitialize.
  if (!com_) com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  list_.Reset();
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&list_))) ||
      FAILED(list_->HrInit())) {
    list_.Reset();
  }
}

void TaskbarProgress::Show(int done, int whole) {
  if (!list_) return;
  list_->SetProgressState(window_, TBPF_NORMAL);
  list_->SetProgressValue(window_, static_cast<ULONGLONG>(done), static_cast<ULONGLONG>(whole));
}

void TaskbarProgress::Hide() {
  if (list_) list_->SetProgressState(window_, TBPF_NOPROGRESS);
}

}  // namespace tavrel::win32
