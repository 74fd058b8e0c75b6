target_sources(lumvar PRIVATE
)
