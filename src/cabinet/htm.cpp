#include "cabinet/htm.h"

#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"

namespace cabinet {

bool HTM::Busy() const {
  const WebSocketManager* manager = WebSocketManager::Instance;
  const SlotMachineController* slot = SlotMachineController::Instance;
  if (!manager || !slot) return true;
  return manager->waitingForServerResponse || manager->isSendingSpinRequest ||
         manager->isInForcedFreeSpin || slot->isRolling || slot->IsInFreeGameMode();
}

void HTM::Click() {
  if (WebSocketManager::Instance) WebSocketManager::Instance->SentBet();
}

}  // namespace cabinet
