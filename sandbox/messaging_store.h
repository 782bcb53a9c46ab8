#pragma once
// The messaging side of the sandbox database: chat pages, notification pages and read marks,
// uploaded chat pictures and feedback, beside the chat and notification rows of the store.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/store.h"

namespace sandbox {

template <class Row>
struct Page {
  std::vector<Row> rows;  // newest first
  std::int64_t total = 0;
};

struct StoredPicture {
  std::string contentType;
  std::string bytes;
};

struct StoredFeedback {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string content;
  std::string fullName;
  std::string phone;
  std::string fileName;  // empty without a picture
  std::int64_t fileBytes = 0;
  std::string createdAt;
};

class MessagingStore {
 public:
  // Creates its tables when they are missing.
  explicit MessagingStore(Store& store);

  Page<StoredMessage> ChatPage(std::int64_t userId, int page, int size);
  Page<StoredNotification> NotificationPage(std::int64_t userId, int page, int size);
  // False when the notification is not this user's.
  bool MarkRead(std::int64_t userId, std::int64_t notificationId);
  std::optional<StoredNotification> Notification(std::int64_t notificationId);

  std::int64_t AddPicture(std::int64_t userId, const std::string& contentType,
                          const std::string& bytes);
  std::optional<StoredPicture> Picture(std::int64_t id);

  StoredFeedback AddFeedback(std::int64_t userId, const std::string& content,
                             const std::string& fullName, const std::string& phone,
                             const std::string& fileName, const std::string& file);
  std::vector<StoredFeedback> Feedback(std::int64_t userId);

 private:
  Store& store_;
};

}  // namespace sandbox
