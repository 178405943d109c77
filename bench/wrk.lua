-- The requests of one benchmarked page, for wrk. From the environment:
--   BENCH_METHOD   GET or POST
--   BENCH_BODY     the urlencoded POST body
--   BENCH_COOKIE   the Cookie header, or empty
--   BENCH_THREADS  wrk's thread count
--   BENCH_NEWDAY   YYYY-MM-DD: "@newday" in the body becomes this day plus a number that
--                  differs between requests (BENCH_NEWDAY_SPAN days), so that posted
--                  registrations spread over many days instead of piling onto one
-- and prints one line for the benchmark command to read:
--   RESULT <requests/s> <median ms> <p99 ms> <requests> <errors> <non-2xx/3xx>

local method = os.getenv("BENCH_METHOD") or "GET"
local body = os.getenv("BENCH_BODY") or ""
local cookie = os.getenv("BENCH_COOKIE") or ""
local newday = os.getenv("BENCH_NEWDAY") or "2030-01-01"
local span = tonumber(os.getenv("BENCH_NEWDAY_SPAN") or "365")

local thread_total = tonumber(os.getenv("BENCH_THREADS") or "1")

-- Runs in wrk's main state once per thread, before that thread starts.
local thread_count = 0
function setup(thread)
  thread:set("thread_id", thread_count)
  thread_count = thread_count + 1
end

local headers = {}
local counter = 0
local base_time = nil

function init(args)
  if cookie ~= "" then headers["Cookie"] = cookie end
  if method == "POST" then headers["Content-Type"] = "application/x-www-form-urlencoded" end
  local y, m, d = newday:match("^(%d+)-(%d+)-(%d+)$")
  base_time = os.time({ year = tonumber(y), month = tonumber(m), day = tonumber(d), hour = 12 })
end

function request()
  local b = body
  if b:find("@newday", 1, true) then
    counter = counter + 1
    local offset = (counter * thread_total + (thread_id or 0)) % span
    b = b:gsub("@newday", os.date("%Y-%m-%d", base_time + offset * 86400))
  end
  if method == "POST" then
    return wrk.format("POST", nil, headers, b)
  end
  return wrk.format("GET", nil, headers, nil)
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1000000
  local e = summary.errors
  io.write(string.format("RESULT %.2f %.2f %.2f %d %d %d\n",
    summary.requests / seconds,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.requests, e.connect + e.read + e.write + e.timeout, e.status))
end
