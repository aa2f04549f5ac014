// Answers a scripted server gives when it behaves.
#pragma once

#include <string>

namespace test_server {

// A 200 answer whose body is delimited by its content length.
inline std::string OkWithLength(const std::string& body) {
  std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: ";
  answer.append(std::to_string(body.size())).append("\r\n\r\n").append(body);
  return answer;
}

}  // namespace test_server
