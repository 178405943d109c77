-- The requests of one benchmarked page, for wrk. From the environment:
--   BENCH_METHOD   GET or POST
--   BENCH_BODY     the urlencoded POST body
--   BENCH_COOKIE   the Cookie header, or empty
--   BENCH_ORIGIN   the Origin header of a POST (the server's own: changes come only from
--                  the application's pages)
--   BENCH_THREADS  wrk's thread count
--   BENCH_TOKENS   a file of "cookie<TAB>token" lines, or empty: the one-time form token of
--                  each cookie of a change; each post sends its cookie's token with the
--                  request's own count, "<token>.<n>", a fresh token every time (run.sh,
--                  write_form_tokens, makes the file)
--   BENCH_NEWDAY   YYYY-MM-DD: "@newday" in the body becomes this day plus a number that
--                  differs between requests (BENCH_NEWDAY_SPAN days), so that posted
--                  registrations spread over many days instead of piling onto one
--                  "@newmonth" becomes "Year=YYYY&Month=M" of the month after that day's
--                  plus a number that differs between requests (BENCH_NEWMONTH_SPAN
--                  months), so that month fills spread over the coming months
-- and prints one line for the benchmark command to read:
--   RESULT <requests/s> <median ms> <p99 ms> <requests> <errors> <non-2xx/3xx>

local method = os.getenv("BENCH_METHOD") or "GET"
local body = os.getenv("BENCH_BODY") or ""
local cookie = os.getenv("BENCH_COOKIE") or ""
local newday = os.getenv("BENCH_NEWDAY") or "2030-01-01"
local span = tonumber(os.getenv("BENCH_NEWDAY_SPAN") or "365")
local month_span = tonumber(os.getenv("BENCH_NEWMONTH_SPAN") or "24")

local thread_total = tonumber(os.getenv("BENCH_THREADS") or "1")

-- Runs in wrk's main state once per thread, before that thread starts.
local thread_count = 0
function setup(thread)
  thread:set("thread_id", thread_count)
  thread_count = thread_count + 1
end

local variants_file = os.getenv("BENCH_VARIANTS") or ""
local tokens_file = os.getenv("BENCH_TOKENS") or ""
local origin = os.getenv("BENCH_ORIGIN") or ""

local headers = {}
local counter = 0
local base_time = nil
local variants = {}
local tokens = {}   -- cookie -> its token

function init(args)
  if cookie ~= "" then headers["Cookie"] = cookie end
  if method == "POST" then
    headers["Content-Type"] = "application/x-www-form-urlencoded"
    if origin ~= "" then headers["Origin"] = origin end
  end
  if variants_file ~= "" then
    for line in io.lines(variants_file) do
      local c, b = line:match("^([^\t]*)\t(.*)$")
      if c then variants[#variants + 1] = { cookie = c, body = b } end
    end
  end
  if tokens_file ~= "" then
    for line in io.lines(tokens_file) do
      local c, t = line:match("^([^\t]*)\t(.+)$")
      if c then tokens[c] = t end
    end
  end
  local y, m, d = newday:match("^(%d+)-(%d+)-(%d+)$")
  base_time = os.time({ year = tonumber(y), month = tonumber(m), day = tonumber(d), hour = 12 })
end

function request()
  counter = counter + 1
  -- Each thread takes every thread_total-th request, so the threads never send the same one.
  local n = counter * thread_total + (thread_id or 0)
  local b = body
  local path = nil
  if #variants > 0 then
    local v = variants[n % #variants + 1]
    headers["Cookie"] = v.cookie
    b = v.body
    if method ~= "POST" then path = wrk.path:gsub("%?.*$", "") .. "?" .. b end
  end
  if b:find("@newday", 1, true) then
    b = b:gsub("@newday", os.date("%Y-%m-%d", base_time + (n % span) * 86400))
  end
  if b:find("@newmonth", 1, true) then
    local t = os.date("*t", base_time)
    local k = t.year * 12 + t.month + (n % month_span)  -- the month after newday's is k = 0
    b = b:gsub("@newmonth", string.format("Year=%d&Month=%d", math.floor(k / 12), k % 12 + 1))
  end
  if method == "POST" then
    local own = tokens[headers["Cookie"] or ""]
    if own then b = b .. "&FormToken=" .. own .. "." .. (n % 999999999 + 1) end
    return wrk.format("POST", path, headers, b)
  end
  return wrk.format("GET", path, headers, nil)
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1000000
  local e = summary.errors
  io.write(string.format("RESULT %.2f %.2f %.2f %d %d %d\n",
    summary.requests / seconds,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.requests, e.connect + e.read + e.write + e.timeout, e.status))
end
