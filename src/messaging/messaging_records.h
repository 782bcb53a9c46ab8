#pragma once
// Records of the messaging endpoints and of the STOMP bodies. Members are named as the JSON
// keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace messaging {

// One stored chat message of the history.
struct ChatContent {
  std::int32_t version = 0;
  std::string createdAt;
  std::string updatedAt;
  std::optional<std::string> createdBy;  // absent stops the history fill
  std::string updatedBy;
  std::int32_t id = 0;
  std::int32_t conversionId = 0;
  std::string userId;
  std::string message;
  std::string type;
};
CASINO_JSON_RECORD(ChatContent, version, createdAt, updatedAt, createdBy, updatedBy, id,
                   conversionId, userId, message, type)

struct ChatData {
  std::vector<ChatContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int32_t totalElements = 0;
};
CASINO_JSON_RECORD(ChatData, content, page, size, totalElements)

using ChatRes = lobby::ApiRes<ChatData>;
CASINO_JSON_RECORD(ChatRes, timestamp, errorCode, data, message)

// The picture upload's answer; `data` is the picture's address.
struct UploadResponse {
  std::string timestamp;
  std::string errorCode;
  std::string data;
  std::string message;
};
CASINO_JSON_RECORD(UploadResponse, timestamp, errorCode, data, message)

// A chat message the client sends.
struct ChatPayload {
  std::string message;
  std::string type;  // "TEXT" or "IMAGE"
};
CASINO_JSON_RECORD(ChatPayload, message, type)

// A chat message received over STOMP.
struct StompChatMessage {
  std::int64_t id = 0;
  std::int64_t conversionId = 0;
  std::string userId;
  std::string message;
  std::string type;
  std::string createdAt;
};
CASINO_JSON_RECORD(StompChatMessage, id, conversionId, userId, message, type, createdAt)

// One stored notification.
struct NotiContent {
  std::int32_t version = 0;
  std::string createdAt;
  std::string updatedAt;
  std::string createdBy;
  std::string updatedBy;
  std::int32_t id = 0;
  std::string title;
  std::string content;
  platform::JsonValue image;
  std::string notificationType;
  std::string userId;
  std::optional<std::int32_t> sendNotificationId;
  bool read = false;
};
CASINO_JSON_RECORD(NotiContent, version, createdAt, updatedAt, createdBy, updatedBy, id, title,
                   content, image, notificationType, userId, sendNotificationId, read)

struct NotiData {
  std::vector<NotiContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int32_t totalElements = 0;
};
CASINO_JSON_RECORD(NotiData, content, page, size, totalElements)

using NotiRes = lobby::ApiRes<NotiData>;
CASINO_JSON_RECORD(NotiRes, timestamp, errorCode, data, message)

// A notification received over STOMP.
struct NotiMessage {
  std::int32_t version = 0;
  std::string createdAt;
  std::string updatedAt;
  platform::JsonValue createdBy;
  platform::JsonValue updatedBy;
  std::int32_t id = 0;
  std::string title;
  std::string content;
  platform::JsonValue image;
  std::string notificationType;
  std::string userId;
  platform::JsonValue sendNotificationId;
  bool read = false;
};
CASINO_JSON_RECORD(NotiMessage, version, createdAt, updatedAt, createdBy, updatedBy, id, title,
                   content, image, notificationType, userId, sendNotificationId, read)

// The error answer of a failed feedback upload.
struct ApiErrorResponse {
  std::string timestamp;
  std::string errorCode;
  std::string message;
};
CASINO_JSON_RECORD(ApiErrorResponse, timestamp, errorCode, message)

}  // namespace messaging
