#include "sandbox/messaging_store.h"

#include "sandbox/sql.h"

namespace sandbox {
namespace {

using Query = sql::Statement;
using sql::Exec;

constexpr const char* kMessagingSchema = R"sql(
CREATE TABLE IF NOT EXISTS chat_pictures (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  content_type TEXT NOT NULL,
  bytes BLOB NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  full_name TEXT NOT NULL,
  phone TEXT NOT NULL,
  file_name TEXT NOT NULL DEFAULT '',
  file BLOB,
  created_at TEXT NOT NULL
);
)sql";

StoredNotification ReadNotification(Query& q) {
  return {q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5) != 0, q.Text(6)};
}

}  // namespace

MessagingStore::MessagingStore(Store& store) : store_(store) {
  store_.WithDatabase([](sqlite3* db) { Exec(db, kMessagingSchema); });
}

Page<StoredMessage> MessagingStore::ChatPage(std::int64_t userId, int page, int size) {
  return store_.WithDatabase([&](sqlite3* db) {
    Page<StoredMessage> out;
    Query count(db, "SELECT COUNT(*) FROM chat_messages WHERE user_id = ?");
    count.Bind(1, userId);
    if (count.Step()) out.total = count.Int(0);
    Query q(db,
            "SELECT id, user_id, sender, message, type, created_at FROM chat_messages "
            "WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    q.Bind(1, userId).Bind(2, std::int64_t{size}).Bind(3, std::int64_t{page} * size);
    while (q.Step())
      out.rows.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)});
    return out;
  });
}

Page<StoredNotification> MessagingStore::NotificationPage(std::int64_t userId, int page, int size) {
  return store_.WithDatabase([&](sqlite3* db) {
    Page<StoredNotification> out;
    Query count(db, "SELECT COUNT(*) FROM notifications WHERE user_id = ?");
    count.Bind(1, userId);
    if (count.Step()) out.total = count.Int(0);
    Query q(db,
            "SELECT id, user_id, title, content, notification_type, read, created_at "
            "FROM notifications WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    q.Bind(1, userId).Bind(2, std::int64_t{size}).Bind(3, std::int64_t{page} * size);
    while (q.Step()) out.rows.push_back(ReadNotification(q));
    return out;
  });
}

bool MessagingStore::MarkRead(std::int64_t userId, std::int64_t notificationId) {
  return store_.WithDatabase([&](sqlite3* db) {
    Query q(db, "UPDATE notifications SET read = 1 WHERE id = ? AND user_id = ?");
    q.Bind(1, notificationId).Bind(2, userId);
    q.Step();
    return sql::Changes(db) > 0;
  });
}

std::optional<StoredNotification> MessagingStore::Notification(std::int64_t notificationId) {
  return store_.WithDatabase([&](sqlite3* db) -> std::optional<StoredNotification> {
    Query q(db,
            "SELECT id, user_id, title, content, notification_type, read, created_at "
            "FROM notifications WHERE id = ?");
    q.Bind(1, notificationId);
    if (!q.Step()) return std::nullopt;
    return ReadNotification(q);
  });
}

std::int64_t MessagingStore::AddPicture(std::int64_t userId, const std::string& contentType,
                                        const std::string& bytes) {
  return store_.WithDatabase([&](sqlite3* db) {
    Query q(
        db,
        "INSERT INTO chat_pictures (user_id, content_type, bytes, created_at) VALUES (?, ?, ?, ?)");
    q.Bind(1, userId).Bind(2, contentType).BindBlob(3, bytes).Bind(4, IsoNow());
    q.Step();
    return static_cast<std::int64_t>(sql::LastInsertId(db));
  });
}

std::optional<StoredPicture> MessagingStore::Picture(std::int64_t id) {
  return store_.WithDatabase([&](sqlite3* db) -> std::optional<StoredPicture> {
    Query q(db, "SELECT content_type, bytes FROM chat_pictures WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return StoredPicture{q.Text(0), q.Blob(1)};
  });
}

StoredFeedback MessagingStore::AddFeedback(std::int64_t userId, const std::string& content,
                                           const std::string& fullName, const std::string& phone,
                                           const std::string& fileName, const std::string& file) {
  return store_.WithDatabase([&](sqlite3* db) {
    StoredFeedback stored{
        0,       userId, content, fullName, phone, fileName, static_cast<std::int64_t>(file.size()),
        IsoNow()};
    Query q(
        db,
        "INSERT INTO feedback (user_id, content, full_name, phone, file_name, file, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, userId).Bind(2, content).Bind(3, fullName).Bind(4, phone).Bind(5, fileName);
    q.BindBlob(6, file).Bind(7, stored.createdAt);
    q.Step();
    stored.id = sql::LastInsertId(db);
    return stored;
  });
}

std::vector<StoredFeedback> MessagingStore::Feedback(std::int64_t userId) {
  return store_.WithDatabase([&](sqlite3* db) {
    std::vector<StoredFeedback> out;
    Query q(db,
            "SELECT id, user_id, content, full_name, phone, file_name, COALESCE(LENGTH(file), 0), "
            "created_at FROM feedback WHERE user_id = ? ORDER BY id");
    q.Bind(1, userId);
    while (q.Step()) {
      out.push_back(
          {q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5), q.Int(6), q.Text(7)});
    }
    return out;
  });
}

}  // namespace sandbox
